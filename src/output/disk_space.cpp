// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/statvfs.h>

#include <QFile>

#include "output/output_context.h"
#include "util/path_bytes.h"
#include "util/paths.h"

namespace zorvel {

std::optional<DiskSpace> QueryDiskSpace(const QString& folder) {
    struct statvfs info {};
    const QByteArray path = PathBytes(AddSeparator(folder));
    if (::statvfs(path.constData(), &info) != 0)
        return std::nullopt;
    // The whole free space, not only what an unprivileged caller may use.
    return DiskSpace{static_cast<std::uint64_t>(info.f_bfree) * info.f_frsize,
                     static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize};
}

}  // namespace zorvel

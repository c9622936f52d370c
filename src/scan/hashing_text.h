// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line the progress window and the terminal show while files are
// hashed: "Checksums: 1.2 GB of 3.4 GB, 450 MB per second, 0:05 left".

#include <QString>

#include "scan/display_format.h"
#include "scan/progress_view.h"
#include "settings/language.h"

namespace zorvel {

// A time in seconds as m:ss, or h:mm:ss from an hour on.
QString DurationText(std::int64_t seconds);

QString HashingProgressText(const HashingProgress& hashing, const MessageTable& messages,
                            const SizeFormatter& sizes);

// The hashing's share of a bar of whole, once the walk is done.
inline std::int64_t HashedShare(const HashingProgress& hashing, std::int64_t whole) {
    if (hashing.toHash == 0)
        return whole;
    return static_cast<std::int64_t>(static_cast<long double>(hashing.hashed) * whole /
                                     static_cast<long double>(hashing.toHash));
}

}  // namespace zorvel

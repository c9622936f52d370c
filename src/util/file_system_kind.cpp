// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/file_system_kind.h"

#include <sys/vfs.h>

#include <algorithm>
#include <array>

#include "util/path_bytes.h"

namespace zorvel {

namespace {

// statfs's f_type of the file systems reached through a server or a daemon
// (linux/magic.h and the file systems' own sources).
constexpr std::array<unsigned long, 13> kLatencyBoundTypes = {
    0x6969,      // NFS
    0x517B,      // SMB (smbfs)
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2/3 (cifs.ko)
    0x65735546,  // FUSE: sshfs, GlusterFS, rclone, s3fs...
    0x00C36400,  // Ceph
    0x5346414F,  // AFS (OpenAFS)
    0x6B414653,  // AFS (kAFS)
    0x01021997,  // 9P (v9fs)
    0x73757245,  // Coda
    0x564C,      // NCP
    0x0BD00BD0,  // Lustre
    0x20030528,  // OrangeFS
};

}  // namespace

bool IsLatencyBoundFileSystemType(long type) {
    const auto value = static_cast<unsigned long>(type) & 0xFFFFFFFFUL;
    return std::find(kLatencyBoundTypes.begin(), kLatencyBoundTypes.end(), value) !=
           kLatencyBoundTypes.end();
}

bool OnLatencyBoundFileSystem(const QString& path) {
    if (path.isEmpty())
        return false;
    struct statfs system {};
    if (::statfs(PathBytes(path).constData(), &system) != 0)
        return false;
    return IsLatencyBoundFileSystemType(static_cast<long>(system.f_type));
}

}  // namespace zorvel

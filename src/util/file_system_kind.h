// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What kind of file system a folder is on, as far as reading it goes: on a
// network share (NFS, SMB/CIFS, Ceph, AFS, 9P and the like) or a FUSE file
// system (sshfs, GlusterFS, rclone...), every lookup and stat waits on a
// server or a daemon, and many of them waiting at once pay; on a local disk
// the processors are the limit.

#include <QString>

namespace zorvel {

// True when path (its bytes kept, see util/path_bytes.h) is on a file system
// whose calls each wait on a server or a daemon. False for a local one, and
// when the system cannot say.
bool OnLatencyBoundFileSystem(const QString& path);

// The same for a file-system type as statfs gives it (f_type).
bool IsLatencyBoundFileSystemType(long type);

}  // namespace zorvel

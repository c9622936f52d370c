// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/file_system_kind.h"

#include <linux/magic.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace zorvel {
namespace {

// Shares and FUSE file systems wait on a server or a daemon for every call;
// local disks and memory do not. The numbers are the kernel's own.
TEST(FileSystemKindTest, SharesAndFuseAreLatencyBound) {
    const struct {
        long type;
        bool latencyBound;
    } cases[] = {
        {NFS_SUPER_MAGIC, true},    {SMB_SUPER_MAGIC, true},   {CIFS_SUPER_MAGIC, true},
        {SMB2_SUPER_MAGIC, true},   {FUSE_SUPER_MAGIC, true},  {CEPH_SUPER_MAGIC, true},
        {V9FS_MAGIC, true},         {EXT4_SUPER_MAGIC, false}, {TMPFS_MAGIC, false},
        {BTRFS_SUPER_MAGIC, false}, {XFS_SUPER_MAGIC, false},  {0, false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(IsLatencyBoundFileSystemType(each.type), each.latencyBound)
            << std::hex << each.type;
}

// A folder of the test's own is on a local file system; a folder that is not
// there, or no folder, is taken for local too.
TEST(FileSystemKindTest, LocalAndMissingFoldersAreNot) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_FALSE(OnLatencyBoundFileSystem(folder.path()));
    EXPECT_FALSE(OnLatencyBoundFileSystem(folder.path() + QStringLiteral("/missing/x")));
    EXPECT_FALSE(OnLatencyBoundFileSystem(QString()));
}

}  // namespace
}  // namespace zorvel

// SPDX-License-Identifier: GPL-3.0-or-later
// The label and UUID of a file system, read by libblkid from a real ext4
// image that the test makes; nothing, and no failure, for a file without a
// file system or a device that is not there.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "support/test_files.h"
#include "util/volume_identity.h"

namespace zorvel::test {
namespace {

TEST(VolumeIdentityTest, ReadsLabelAndUuidOfAFileSystem) {
    const QString mkfs = QStringLiteral("/usr/sbin/mkfs.ext4");
    if (!QFile::exists(mkfs))
        GTEST_SKIP() << "mkfs.ext4 (package e2fsprogs) is not installed";
    TempFolder folder;
    const QString image = folder.Write(QStringLiteral("disc.img"), QByteArray(4 << 20, '\0'));
    QProcess process;
    process.start(mkfs, {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-L"),
                         QStringLiteral("Disc 12"), QStringLiteral("-U"),
                         QStringLiteral("0f3c2a5e-8d41-4c7b-9e2a-6b1d0c9f7a31"), image});
    ASSERT_TRUE(process.waitForFinished(60000) && process.exitCode() == 0)
        << process.readAllStandardError().toStdString();

    const VolumeIdentity found = IdentifyVolume(QFile::encodeName(image));
    EXPECT_EQ(found.label, QStringLiteral("Disc 12"));
    EXPECT_EQ(found.uuid, QStringLiteral("0f3c2a5e-8d41-4c7b-9e2a-6b1d0c9f7a31"));

    const QString plain = folder.Write(QStringLiteral("plain"), QByteArray(65536, 'x'));
    for (const QString& nothing : {plain, folder.file(QStringLiteral("missing"))}) {
        const VolumeIdentity none = IdentifyVolume(QFile::encodeName(nothing));
        EXPECT_TRUE(none.label.isEmpty() && none.uuid.isEmpty()) << nothing.toStdString();
    }
}

}  // namespace
}  // namespace zorvel::test

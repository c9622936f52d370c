// The listing file: lines in UTF-8 with CR LF, put in place only when
// committed, and every way it can fail reported with the system's reason.

#include "output/listing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/qt_printers.h"
#include "support/test_files.h"
#include "support/unprivileged.h"

namespace zorvel::test {
namespace {

TEST(ListingFileTest, WritesUtf8LinesWithCrLfAtCommit) {
    const TempFolder folder;
    const QString path = folder.file(QStringLiteral("list.txt"));
    ListingFile file;
    ASSERT_TRUE(file.Open(path, true));
    file.Write(QStringLiteral("café"));
    file.Write(QStringLiteral(" 日本"));
    file.EndLine();
    file.WriteLine(QString());
    file.Write(QStringLiteral("last"));
    EXPECT_FALSE(QFile::exists(path));  // nothing in place before the commit
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadBytes(path), QByteArray("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\r\n\r\nlast\r\n"));
}

TEST(ListingFileTest, AListingInMemoryGetsTheSameBytesAndEndsAtCommit) {
    QByteArray memory;
    ListingFile file;
    file.OpenInMemory(memory);
    file.Write(QStringLiteral("café"));
    file.EndLine();
    file.Write(QStringLiteral("last"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(memory, QByteArray("caf\xc3\xa9\r\nlast\r\n"));
    EXPECT_FALSE(file.IsOpen());
    file.WriteLine(QStringLiteral("after"));  // the listing is over
    EXPECT_EQ(memory, QByteArray("caf\xc3\xa9\r\nlast\r\n"));
}

TEST(ListingFileTest, ADiscardedListingLeavesTheOldFile) {
    const TempFolder folder;
    const QString path = folder.Write(QStringLiteral("list.txt"), "old listing");
    {
        ListingFile file;
        ASSERT_TRUE(file.Open(path, true));
        file.WriteLine(QStringLiteral("new"));
        file.Discard();
    }
    {
        ListingFile file;  // dropped unfinished
        ASSERT_TRUE(file.Open(path, true));
        file.WriteLine(QStringLiteral("new"));
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("old listing"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.txt"});
}

TEST(ListingFileTest, FailuresCarryTheSystemsReason) {
    const TempFolder folder;
    struct Case {
        QString path;
        const char* reason;
    } const cases[] = {
        {folder.file(QStringLiteral("missing/list.txt")), "No such file or directory"},
        {folder.path(), "Is a directory"},
    };
    for (const Case& c : cases) {
        ListingFile file;
        EXPECT_FALSE(file.Open(c.path, true));
        EXPECT_TRUE(file.Failed());
        EXPECT_TRUE(file.Error().contains(QString::fromUtf8(c.reason)))
            << file.Error().toStdString();
    }
}

TEST(ListingFileTest, AFullDeviceFailsAtTheLatestOnCommit) {
    ListingFile file;
    ASSERT_TRUE(file.Open(QStringLiteral("/dev/full"), true));
    for (int i = 0; i < 10000; ++i)
        file.WriteLine(QStringLiteral("a line of a listing that does not fit"));
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(file.Error().contains(QStringLiteral("No space left on device")))
        << file.Error().toStdString();
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());  // the device is still there
}

TEST(ListingFileTest, ALinkIsFollowedOnlyWhenAllowed) {
    const TempFolder folder;
    const QString target = folder.Write(QStringLiteral("target.txt"), "kept");
    const QString link = folder.file(QStringLiteral("link.txt"));
    ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0);
    ListingFile refused;
    EXPECT_FALSE(refused.Open(link, false));
    EXPECT_FALSE(refused.Error().isEmpty());
    EXPECT_EQ(ReadBytes(target), QByteArray("kept"));

    ListingFile followed;
    ASSERT_TRUE(followed.Open(link, true));
    followed.WriteLine(QStringLiteral("new"));
    ASSERT_TRUE(followed.Commit());
    EXPECT_EQ(ReadBytes(target), QByteArray("new\r\n"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Permissions hold only for a user the kernel holds to them.
TEST(ListingFileTest, ReadOnlyFilesAndFoldersAreRefusedAndKept) {
    const TempFolder folder;
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    const QString readOnly = folder.Write(QStringLiteral("readonly.txt"), "old");
    ASSERT_EQ(chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString lockedFolder = folder.MakeFolder(QStringLiteral("locked"));
    const QString inLocked = folder.Write(QStringLiteral("locked/list.txt"), "old");
    ASSERT_EQ(chmod(QFile::encodeName(inLocked).constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(lockedFolder).constData(), 0555), 0);

    const std::string result = RunUnprivileged([&] {
        std::string seen;
        for (const QString& path : {readOnly, inLocked}) {
            ListingFile file;
            const bool opened = file.Open(path, true);
            if (opened) {
                file.WriteLine(QStringLiteral("new"));
                seen += file.Commit() ? "written;" : "commit failed;";
            } else {
                seen += "refused;";
            }
        }
        return seen;
    });
    EXPECT_EQ(result, "refused;refused;");
    EXPECT_EQ(ReadBytes(readOnly), QByteArray("old"));
    EXPECT_EQ(ReadBytes(inLocked), QByteArray("old"));
    chmod(QFile::encodeName(lockedFolder).constData(), 0755);
}

}  // namespace
}  // namespace zorvel::test

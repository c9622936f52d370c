// SPDX-License-Identifier: GPL-3.0-or-later
// The more facts as the file system gives them: the mark of a name whose
// extension stands for another type, content types of files that must not
// be opened, and owners without a name.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>

#include "scan/more_facts_reader.h"
#include "support/test_files.h"
#include "support/unprivileged.h"

namespace zorvel {
namespace {

TEST(MoreFactsTest, TheExtensionDiffersOnlyWhenItStandsForAnotherType) {
    const ContentTypes types;
    const struct {
        const char* name;
        const char* type;
        bool differs;
    } cases[] = {
        {"photo.jpg", "image/png", true},
        {"notes.txt", "image/png", true},
        {"photo.jpg", "image/jpeg", false},
        {"photo.JPG", "image/jpeg", false},
        // A kind of the content's type, or a parent of it, is no lie.
        {"main.c", "text/plain", false},
        {"report.docx", "application/zip", false},
        {"page.htm", "text/html", false},
        // Content that tells nothing, a name that claims nothing.
        {"data.bin", "application/octet-stream", false},
        {"empty.png", "application/x-empty", false},
        {"Makefile", "text/x-makefile", false},
        {".bashrc", "text/plain", false},
        {"archive.qqqzzz", "image/png", false},
        {"folder.d", "inode/directory", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(types.ExtensionDiffers(QString::fromUtf8(c.name), QString::fromUtf8(c.type)),
                  c.differs)
            << c.name << " " << c.type;
    }
}

// A FIFO is never opened (a reader would wait for its writer); a file that
// cannot be read has no type rather than a wrong one.
TEST(MoreFactsTest, FilesThatCannotBeReadHaveNoTypeAndFifosAreNotOpened) {
    test::TempFolder folder;
    const QByteArray fifo = QFile::encodeName(folder.file(QStringLiteral("pipe")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const QByteArray locked =
        QFile::encodeName(folder.Write(QStringLiteral("locked.txt"), "secret\n"));
    ASSERT_EQ(chmod(locked.constData(), 0), 0);
    const int dirFd = open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd, 0);
    MoreFactsReader reader(MoreFactsWanted{true, true, true});
    const MoreFacts pipe = reader.Read(dirFd, "pipe", QStringLiteral("pipe"), false);
    EXPECT_EQ(pipe.contentType, QStringLiteral("inode/fifo"));
    EXPECT_EQ(pipe.mode, 0600U);
    const MoreFacts gone = reader.Read(dirFd, "gone", QStringLiteral("gone"), false);
    EXPECT_FALSE(gone.examined);
    close(dirFd);
    // Read by a user the file's permissions hold to.
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const std::string unread = test::RunUnprivileged([&folder] {
        const int fd = open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return std::string("folder not opened");
        MoreFactsReader own(MoreFactsWanted{true, true, true});
        const MoreFacts facts = own.Read(fd, "locked.txt", QStringLiteral("locked.txt"), false);
        close(fd);
        return std::string(facts.examined ? "examined " : "gone ") +
               (facts.typeDiffers ? "differs " : "") + facts.contentType.toStdString();
    });
    EXPECT_EQ(unread, "examined ");
}

TEST(MoreFactsTest, AnIdWithoutANameShowsItsNumber) {
    AccountNames names;
    EXPECT_EQ(names.User(0), QStringLiteral("root"));
    EXPECT_EQ(names.User(54321), QStringLiteral("54321"));
    EXPECT_EQ(names.Group(54321), QStringLiteral("54321"));
}

}  // namespace
}  // namespace zorvel

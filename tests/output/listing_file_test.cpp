// SPDX-License-Identifier: GPL-3.0-or-later
// The listing file: lines in UTF-8 with CR LF, put in place only when
// committed, and every way it can fail reported with the system's reason.

#include "output/listing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstring>

#include "support/qt_printers.h"
#include "support/test_files.h"
#include "support/unprivileged.h"

namespace zorvel::test {
namespace {

struct stat StatOf(const QString& path) {
    // Zeroed first, so a path that cannot be examined gives mode 0 and fails the checks on its
    // type. lstat describes a link itself and not its target.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Drives ListingFile against real files, links, devices and pipes, and checks both the bytes that
// arrive and the reason given on failure. A listing is opened with a path and either a flag that
// allows links or a set of rules, filled with Write, EndLine and WriteLine, and finished by
// Commit. Open and Commit report success; the writing calls do not, so a failed write shows at
// Commit. Tests that depend on permissions run part of their work through RunUnprivileged and get
// the outcome back as text, and those that need files of two users are skipped without root.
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
    // The empty line is a bare CR LF. "last" was never ended by the test; Commit adds its line
    // end.
    EXPECT_EQ(ReadBytes(path), QByteArray("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\r\n\r\nlast\r\n"));
}

TEST(ListingFileTest, AListingInMemoryGetsTheSameBytesAndEndsAtCommit) {
    // Declared before the file that writes into it, so it is destroyed after it.
    QByteArray memory;
    ListingFile file;
    file.OpenInMemory(memory);
    file.Write(QStringLiteral("café"));
    file.EndLine();
    file.Write(QStringLiteral("last"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(memory, QByteArray("caf\xc3\xa9\r\nlast\r\n"));
    EXPECT_FALSE(file.IsOpen());
    // Writing after the commit is ignored without an error, and the buffer keeps its contents.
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
    // Hidden files are listed too, so a leftover temporary file would show even if its name began
    // with a dot.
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
        {folder.file(QStringLiteral("new/")), "Is a directory"},
        {folder.Write(QStringLiteral("file.txt"), "x") + QStringLiteral("/list.txt"),
         "Not a directory"},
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
    // /dev/full can be opened like any device, but each write to it fails for lack of space.
    ASSERT_TRUE(file.Open(QStringLiteral("/dev/full"), true));
    // About 390,000 bytes, 39 for each line. The calls return nothing, so the error has to be kept
    // until Commit.
    for (int i = 0; i < 10000; ++i)
        file.WriteLine(QStringLiteral("a line of a listing that does not fit"));
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(file.Error().contains(QStringLiteral("No space left on device")))
        << file.Error().toStdString();
    // A commit that put a new file in place by renaming would have left a regular file here
    // instead of the device.
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());  // the device is still there
}

TEST(ListingFileTest, ALinkIsFollowedOnlyWhenAllowed) {
    const TempFolder folder;
    const QString target = folder.Write(QStringLiteral("target.txt"), "kept");
    const QString link = folder.file(QStringLiteral("link.txt"));
    ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0);
    ListingFile refused;
    // With false, a link at the path is refused even though its target could be written.
    EXPECT_FALSE(refused.Open(link, false));
    EXPECT_FALSE(refused.Error().isEmpty());
    EXPECT_EQ(ReadBytes(target), QByteArray("kept"));

    ListingFile followed;
    ASSERT_TRUE(followed.Open(link, true));
    followed.WriteLine(QStringLiteral("new"));
    ASSERT_TRUE(followed.Commit());
    EXPECT_EQ(ReadBytes(target), QByteArray("new\r\n"));
    // The new text went through to the target; the link itself was not replaced by a file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Permissions hold only for a user the kernel holds to them. A file the
// user may not write is refused; one the user may write, in a folder the
// user may not, is written in place, and emptied only by the first bytes.
TEST(ListingFileTest, ReadOnlyFilesAreRefusedAndFilesInReadOnlyFoldersWrittenInPlace) {
    const TempFolder folder;
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    const QString readOnly = folder.Write(QStringLiteral("readonly.txt"), "old");
    ASSERT_EQ(chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString lockedFolder = folder.MakeFolder(QStringLiteral("locked"));
    const QString inLocked = folder.Write(QStringLiteral("locked/list.txt"), "old listing");
    ASSERT_EQ(chmod(QFile::encodeName(inLocked).constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(lockedFolder).constData(), 0555), 0);
    const ino_t inode = StatOf(inLocked).st_ino;

    const std::string result = RunUnprivileged([&] {
        std::string seen;
        {
            ListingFile dropped;  // fails before its first bytes reach the file
            seen += dropped.Open(inLocked, true) ? "opened;" : "refused;";
            dropped.WriteLine(QStringLiteral("new"));
        }
        seen += ReadBytes(inLocked).toStdString() + ";";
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
    EXPECT_EQ(result, "opened;old listing;refused;written;");
    EXPECT_EQ(ReadBytes(readOnly), QByteArray("old"));
    EXPECT_EQ(ReadBytes(inLocked), QByteArray("new\r\n"));
    EXPECT_EQ(StatOf(inLocked).st_ino, inode);
    EXPECT_EQ(QDir(lockedFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"list.txt"});
    chmod(QFile::encodeName(lockedFolder).constData(), 0755);
}

// Writes a listing of a few lines to path; "written", "refused: REASON"
// or "commit failed: REASON".
std::string TryListing(const QString& path) {
    ListingFile file;
    if (!file.Open(path, true))
        return "refused: " + file.Error().toStdString();
    file.WriteLine(QStringLiteral("new"));
    return file.Commit() ? "written" : "commit failed: " + file.Error().toStdString();
}

// A link that another user put in a shared folder (sticky and open to
// everyone, like /tmp) is followed only where the kernel's guard would
// follow it: the link is the user's own, or the folder's owner's, or the
// folder is not shared.
TEST(ListingFileTest, ALinkPlantedInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    constexpr uid_t kOther = 65534;
    const TempFolder folder;
    const QString secret = folder.Write(QStringLiteral("private/secret.txt"), "root only");
    ::chmod(QFile::encodeName(folder.file(QStringLiteral("private"))).constData(), 0700);
    struct Case {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } const cases[] = {
        {"shared", 01777, 0, kOther, false},
        {"shared-own-link", 01777, 0, 0, true},
        {"shared-of-the-link-owner", 01777, kOther, kOther, true},
        {"open-not-sticky", 0777, 0, kOther, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shared = folder.MakeFolder(QString::fromUtf8(c.name));
        const QByteArray sharedName = QFile::encodeName(shared);
        ASSERT_EQ(::chown(sharedName.constData(), c.folderOwner, 0), 0);
        ASSERT_EQ(::chmod(sharedName.constData(), c.folderMode), 0);
        // A link to the file, and a link to its folder on the way.
        const QString link = shared + QStringLiteral("/list.txt");
        ASSERT_TRUE(QFile::link(secret, link));
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), c.linkOwner, 0), 0);
        const QString folderLink = shared + QStringLiteral("/reports");
        ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("private")), folderLink));
        ASSERT_EQ(::lchown(QFile::encodeName(folderLink).constData(), c.linkOwner, 0), 0);

        for (const QString& path : {link, folderLink + QStringLiteral("/secret.txt")}) {
            SCOPED_TRACE(path.toStdString());
            ListingFile file;
            const bool opened = file.Open(path, true);
            EXPECT_EQ(opened, c.followed);
            if (opened) {
                file.WriteLine(QStringLiteral("new"));
                EXPECT_TRUE(file.Commit());
                EXPECT_EQ(ReadBytes(secret), QByteArray("new\r\n"));
                folder.Write(QStringLiteral("private/secret.txt"), "root only");
            } else {
                EXPECT_EQ(file.Problem(), ListingFileProblem::ForeignLink);
                EXPECT_EQ(ReadBytes(secret), QByteArray("root only"));
            }
        }
        EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));
        EXPECT_TRUE(S_ISLNK(StatOf(folderLink).st_mode));
    }
}

// A replaced file of the user's own keeps its mode; one that another user
// made is replaced by the user's own file that others cannot change.
TEST(ListingFileTest, AReplacedFileKeepsOnlyTheUsersOwnMode) {
    const TempFolder folder;
    const QString own = folder.Write(QStringLiteral("own.txt"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0640), 0);
    ASSERT_EQ(TryListing(own), "written");
    // The mask drops the file type bits and keeps the permission bits along with setuid, setgid
    // and sticky.
    EXPECT_EQ(StatOf(own).st_mode & 07777, 0640u);

    // Placed after the first half, so that a run without root still checks the user's own file.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to find a file of another user";
    ::chmod(QFile::encodeName(folder.path()).constData(), 01777);
    const QString foreign = folder.file(QStringLiteral("foreign.txt"));
    const std::string made = RunUnprivileged([&] {
        QFile file(foreign);
        if (!file.open(QIODevice::WriteOnly) || file.write("planted") != 7)
            return std::string("not made");
        file.close();
        // The mode is set afterwards because the umask could take write bits away when the file is
        // created.
        return std::string(::chmod(QFile::encodeName(foreign).constData(), 0666) == 0 ? "made"
                                                                                      : "no mode");
    });
    ASSERT_EQ(made, "made");
    ASSERT_EQ(TryListing(foreign), "written");
    const struct stat info = StatOf(foreign);
    // Owner 0 shows that the other user's file was replaced; writing into it would have left its
    // owner as it was.
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_mode & (S_IWGRP | S_IWOTH), 0u) << std::oct << info.st_mode;
    EXPECT_EQ(ReadBytes(foreign), QByteArray("new\r\n"));
    // The other user can no longer change it.
    EXPECT_EQ(RunUnprivileged([&] {
                  // access asks for the real user, so the question is put from inside the
                  // unprivileged run.
                  return std::string(::access(QFile::encodeName(foreign).constData(), W_OK) == 0
                                         ? "writable"
                                         : "locked");
              }),
              "locked");
}

// A signal's disposition for the test's lifetime, put back afterwards.
class ScopedIgnoredSignal {
  public:
    // By default SIGXFSZ and SIGPIPE end the process. While they are ignored, the write that would
    // raise one fails with an error code instead, and the listing can report it.
    explicit ScopedIgnoredSignal(int number)
        : number_(number), previous_(std::signal(number, SIG_IGN)) {}
    ~ScopedIgnoredSignal() { std::signal(number_, previous_); }
    // A copy would put the old disposition back a second time, possibly in the middle of another
    // test's use of the signal.
    ScopedIgnoredSignal(const ScopedIgnoredSignal&) = delete;
    ScopedIgnoredSignal& operator=(const ScopedIgnoredSignal&) = delete;

  private:
    int number_;
    void (*previous_)(int);
};

// A listing far larger than any limit or pipe below.
std::string WriteLargeListing(ListingFile& file) {
    // 20,000 lines of 39 bytes make 780,000 bytes, against a limit of 65,536 below.
    for (int i = 0; i < 20000; ++i)
        file.WriteLine(QStringLiteral("a line of a listing that does not fit"));
    return file.Commit() ? std::string("committed") : file.Error().toStdString();
}

TEST(ListingFileTest, AFileSizeLimitAndAClosedPipeGiveTheirOwnReason) {
    const TempFolder folder;
    {
        const ScopedIgnoredSignal ignored(SIGXFSZ);
        rlimit previous{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit small = previous;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the soft
        // limit again without privileges.
        small.rlim_cur = 64 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        ListingFile file;
        const bool opened = file.Open(folder.file(QStringLiteral("big.txt")), true);
        // The outcome is held as text until the old limit is back, because the limit applies to
        // the whole process and not just to this file.
        const std::string result = opened ? WriteLargeListing(file) : "not opened";
        ::setrlimit(RLIMIT_FSIZE, &previous);
        EXPECT_EQ(result, "File too large");
        // A listing that failed part way leaves nothing under its name.
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("big.txt"))));
    }
    {
        const ScopedIgnoredSignal ignored(SIGPIPE);
        const QString fifo = folder.file(QStringLiteral("out.fifo"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Opened before the listing, since opening a FIFO for writing needs a reader. O_NONBLOCK
        // lets this open return at once although there is no writer yet.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        ListingFile file;
        ASSERT_TRUE(file.Open(fifo, true));
        ::close(reader);  // the reader leaves before the listing is done
        EXPECT_EQ(WriteLargeListing(file), "Broken pipe");
    }
}

// /dev/stdout and /proc/self/fd/N are links only the kernel can follow: a
// listing given one of them reaches the pipe it stands for.
TEST(ListingFileTest, ALinkToAPipeThatOnlyTheKernelFollowsIsWritten) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ListingFile file;
    // ends[1] is the writing end. The link's text does not name a file that could be opened by
    // path, so resolving it by hand would fail.
    ASSERT_TRUE(file.Open(QStringLiteral("/proc/self/fd/%1").arg(ends[1]), true))
        << file.Error().toStdString();
    file.WriteLine(QStringLiteral("through the pipe"));
    // The one short line fits into the pipe's buffer, so it can be written before anyone reads.
    EXPECT_TRUE(file.Commit()) << file.Error().toStdString();
    ::close(ends[1]);
    // Filled with zeros and read with one byte to spare, so the text is always terminated for the
    // comparison.
    char received[64] = {};
    // 16 characters and CR LF make 18 bytes.
    EXPECT_EQ(::read(ends[0], received, sizeof received - 1), 18);
    EXPECT_STREQ(received, "through the pipe\r\n");
    ::close(ends[0]);
}

// A FIFO without a reader is waited for until the user stops the wait, and
// refused at once where only a regular file may be.
TEST(ListingFileTest, AFifoWaitsForItsReaderUntilStopped) {
    const TempFolder folder;
    const QString fifo = folder.file(QStringLiteral("out.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    int asked = 0;
    ListingFileRules rules;
    // Says no twice and yes the third time, so Open has to keep asking while it waits and stop at
    // the first yes.
    rules.stopWaiting = [&asked] { return ++asked == 3; };
    ListingFile waiting;
    EXPECT_FALSE(waiting.Open(fifo, rules));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(waiting.Problem(), ListingFileProblem::WaitStopped);
    // A wait that the user ended is no failure: Open returns false, and Problem() tells the two
    // apart.
    EXPECT_FALSE(waiting.Failed());

    rules.regularOnly = true;
    // Reset so that the 0 expected below proves the refusal came without any waiting.
    asked = 0;
    ListingFile refused;
    EXPECT_FALSE(refused.Open(fifo, rules));
    EXPECT_EQ(refused.Problem(), ListingFileProblem::NotRegular);
    EXPECT_TRUE(refused.Failed());
    EXPECT_EQ(asked, 0);
    // A character device is not a regular file either, so the same rules refuse it.
    EXPECT_EQ(ListingFile().Open(QStringLiteral("/dev/null"), rules), false);
}

// A socket never takes a listing, named or behind a link only the kernel
// follows: it is refused at once instead of waited for.
TEST(ListingFileTest, ASocketIsRefusedAtOnce) {
    const TempFolder folder;
    const QString named = folder.file(QStringLiteral("out.sock"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(named);
    ASSERT_LT(static_cast<std::size_t>(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    for (const QString& path : {named, QStringLiteral("/proc/self/fd/%1").arg(pair[0])}) {
        SCOPED_TRACE(path.toStdString());
        ListingFileRules rules;
        rules.stopWaiting = [] {
            ADD_FAILURE() << "waited for a socket";
            return true;
        };
        ListingFile file;
        EXPECT_FALSE(file.Open(path, rules));
        EXPECT_EQ(file.Problem(), ListingFileProblem::Unsuitable);
        EXPECT_TRUE(file.Failed());
    }
    ::close(pair[0]);
    ::close(pair[1]);
    ::close(listener);
}

}  // namespace
}  // namespace zorvel::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The walks on trees that try to break them: names no text encoding likes,
// links that loop or dangle, special files, trees deeper than any path can
// name, folders the user may not read.

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "scan/posix_directory_reader.h"
#include "scan/scanner.h"
#include "scan_fixture.h"
#include "settings/message_ids.h"
#include "support/qt_printers.h"
#include "support/unprivileged.h"
#include "util/path_bytes.h"

namespace zorvel::test {
namespace {

using Names = QStringList;

// mkdir through a descriptor, for names and depths no path text can reach.
int MakeFolderAt(int parentFd, const QByteArray& name) {
    EXPECT_EQ(mkdirat(parentFd, name.constData(), 0755), 0) << name.constData();
    const int fd = openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(fd, 0);
    return fd;
}

void MakeFileAt(int parentFd, const QByteArray& name, off_t size = 0) {
    const int fd = openat(parentFd, name.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

// A chain of depth folders named name below parentFd, with a file at the
// bottom; the bottom folder's descriptor is returned.
int MakeChain(int parentFd, const QByteArray& name, int depth) {
    int fd = dup(parentFd);
    for (int i = 0; i < depth; ++i) {
        const int next = MakeFolderAt(fd, name);
        close(fd);
        fd = next;
    }
    return fd;
}

int OpenFolder(const QString& path) {
    return open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
}

const QByteArray kInvalidUtf8("bad\xff\xfe name");

TEST(HostileTreeTest, OddNamesAreListedAndEnteredByTheirBytes) {
    Tree tree;
    const int rootFd = OpenFolder(tree.root());
    for (const QByteArray& name :
         {QByteArray("trailing  "), QByteArray("  leading"), QByteArray("new\nline"),
          QByteArray("tab\there"), QByteArray("<&\"quoted'>"), kInvalidUtf8}) {
        const int fd = MakeFolderAt(rootFd, name);
        MakeFileAt(fd, "f.txt", 3);
        close(fd);
    }
    close(rootFd);
    ScanRig rig;

    rig.Walk(tree.root());

    ASSERT_EQ(rig.sink.blocks.size(), 7u);
    const QString shown = QString::fromUtf8(kInvalidUtf8);
    EXPECT_TRUE(shown.contains(QChar::ReplacementCharacter));
    for (const QString& name :
         {QStringLiteral("trailing  "), QStringLiteral("  leading"), QStringLiteral("new\nline"),
          QStringLiteral("tab\there"), QStringLiteral("<&\"quoted'>"), shown}) {
        EXPECT_TRUE(rig.sink.Block(tree.root())->names.contains(name)) << name.toStdString();
        // The folder's path keeps the bytes that are not UTF-8 (as escape
        // units): two such folders never share a path.
        const QString path =
            tree.root() + u'/' + (name == shown ? PathFromBytes(kInvalidUtf8) : name);
        const RecordedBlock* block = rig.sink.Block(path);
        ASSERT_NE(block, nullptr) << name.toStdString();
        EXPECT_EQ(block->names, Names{"f.txt"});
    }
    EXPECT_EQ(rig.sink.Block(tree.root() + u'/' + shown), nullptr);
    EXPECT_EQ(rig.run.Totals, (RunTotals{18, 12, 7}));
}

// Links give their target's facts but are never walked; loops and dangling
// links are system entries; special files are listed without being opened
// (a FIFO would block a reader).
TEST(HostileTreeTest, LinksAndSpecialFilesAreListedNotWalked) {
    Tree tree;
    tree.File(QStringLiteral("real/inside.txt"), 5);
    tree.Link(QStringLiteral("linkdir"), tree.Path("real"));
    tree.Link(QStringLiteral("up"), tree.root());
    tree.Link(QStringLiteral("loop1"), tree.Path("loop2"));
    tree.Link(QStringLiteral("loop2"), tree.Path("loop1"));
    tree.Link(QStringLiteral("dangling"), tree.Path("missing"));
    tree.File(QStringLiteral("target.txt"), 7);
    tree.Link(QStringLiteral("linkfile"), tree.Path("target.txt"));
    tree.Fifo(QStringLiteral("fifo"));
    tree.Socket(QStringLiteral("sock"));
    tree.File(QStringLiteral("sparse"), 3000000000LL);
    ScanRig rig;

    rig.Walk(tree.root());

    EXPECT_EQ(rig.BlockPaths(), (Names{tree.root(), tree.Path("real")}));
    QMap<QString, QString> attributes;
    QMap<QString, QString> sizes;
    const RecordTexts texts(rig.messages, rig.locale, rig.run.DatePattern);
    for (const FileRecord& record : rig.sink.records) {
        attributes[record.Name] = RecordTexts::Attributes(record);
        sizes[record.Name] = texts.Size(record);
    }
    EXPECT_EQ(attributes["linkdir"], QStringLiteral("d    "));
    EXPECT_EQ(attributes["up"], QStringLiteral("d    "));
    EXPECT_EQ(attributes["loop1"], QStringLiteral("   s "));
    EXPECT_EQ(attributes["dangling"], QStringLiteral("   s "));
    EXPECT_EQ(attributes["fifo"], QStringLiteral("   s "));
    EXPECT_EQ(attributes["sock"], QStringLiteral("   s "));
    EXPECT_EQ(attributes["linkfile"], QStringLiteral("     "));
    EXPECT_EQ(sizes["linkfile"], QStringLiteral("7 b "));
    EXPECT_EQ(sizes["sparse"], QStringLiteral("2,861 Mb"));
    EXPECT_EQ(rig.run.Totals.Bytes, 3000000000ULL + 5 + 7 + 7);

    // In a tree-style run a linked folder is a line without contents.
    ScanRig treeStyle;
    treeStyle.UseFormat(ListFormat::TreeStyle);
    treeStyle.settings.FilterName = QStringLiteral("*.txt");
    treeStyle.Walk(tree.root());
    EXPECT_EQ(treeStyle.TreeLines(),
              (Names{"target.txt", "linkdir", "real", "   inside.txt", "up"}));

    ScanRig view;
    view.UseFormat(ListFormat::DirectoryView);
    view.WalkDirectories(tree.root());
    EXPECT_EQ(view.run.DirRecords.size(), 2u);
    EXPECT_EQ(view.run.DirRecords[0].TotalSize, 3000000000ULL + 5 + 7 + 7);
}

TEST(HostileTreeTest, VanishedEntryIsSkipped) {
    Tree tree;
    tree.File(QStringLiteral("here"));
    const int fd = OpenFolder(tree.root());
    FindRecord record;
    EXPECT_TRUE(ExamineEntry(fd, "here", DT_REG, record));
    EXPECT_FALSE(ExamineEntry(fd, "gone", DT_REG, record));
    EXPECT_FALSE(ExamineEntry(fd, "gone", DT_UNKNOWN, record));
    EXPECT_FALSE(ExamineEntry(fd, "gone", DT_LNK, record));
    close(fd);
}

// 2,000 levels of "level": far longer than PATH_MAX, walked in every format.
TEST(HostileTreeTest, TreeDeeperThanAnyPathIsWalkedInEveryFormat) {
    constexpr int kDepth = 2000;
    Tree tree;
    const int rootFd = OpenFolder(tree.root());
    const int bottom = MakeChain(rootFd, "level", kDepth);
    MakeFileAt(bottom, "bottom.txt", 42);
    close(bottom);
    close(rootFd);

    ScanRig blocks;
    blocks.Walk(tree.root());
    EXPECT_EQ(blocks.sink.blocks.size(), static_cast<std::size_t>(kDepth + 1));
    EXPECT_EQ(blocks.sink.blocks.back().names, Names{"bottom.txt"});
    EXPECT_EQ(blocks.sink.blocks.back().levels, std::vector<std::int32_t>{kDepth});
    EXPECT_GT(blocks.sink.blocks.back().path.size(), 4096 * 2);
    EXPECT_EQ(blocks.run.Totals, (RunTotals{42, kDepth + 1, kDepth + 1}));
    EXPECT_EQ(blocks.progress.total, 100);

    ScanRig treeStyle;
    treeStyle.UseFormat(ListFormat::TreeStyle);
    EXPECT_TRUE(treeStyle.Walk(tree.root()));
    EXPECT_EQ(treeStyle.TreeLines().size(), kDepth + 1);

    ScanRig view;
    view.UseFormat(ListFormat::DirectoryView);
    view.WalkDirectories(tree.root());
    ASSERT_EQ(view.run.DirRecords.size(), static_cast<std::size_t>(kDepth + 1));
    EXPECT_EQ(view.run.DirRecords[0].TotalFiles, 1);
    EXPECT_EQ(view.run.DirRecords.back().Files, 1);
}

// Deep folders with several subfolders: the walk must come back to a folder
// whose descriptor it gave up while far below it.
TEST(HostileTreeTest, DeepBranchesAreAllWalked) {
    const int depth = static_cast<int>(PosixDirectoryReader().OpenBudget()) * 2;
    Tree tree;
    const int rootFd = OpenFolder(tree.root());
    const int fork = MakeChain(rootFd, "trunk", depth);
    for (const char* branch : {"x", "y", "z"}) {
        const int bottom = MakeChain(fork, branch, depth);
        MakeFileAt(bottom, "leaf.txt", 1);
        close(bottom);
    }
    close(fork);
    close(rootFd);

    ScanRig blocks;
    blocks.Walk(tree.root());
    // Every folder of the trunk and the branches is an entry, plus the leaves.
    EXPECT_EQ(blocks.run.Totals.Files, 4 * depth + 3);
    EXPECT_EQ(blocks.run.Totals.Bytes, 3u);

    ScanRig view;
    view.UseFormat(ListFormat::DirectoryView);
    view.WalkDirectories(tree.root());
    EXPECT_EQ(view.run.DirRecords[0].TotalFiles, 3);
    EXPECT_EQ(view.run.Totals.Folders, 4 * depth + 1);
}

// Run as a user the permissions apply to: a folder without read or search
// permission is passed over (one that can be read but not searched could
// only show names without facts); its readable siblings are not.
TEST(HostileTreeTest, UnreadableFoldersArePassedOver) {
    Tree tree;
    tree.File(QStringLiteral("open/a.txt"), 1);
    tree.File(QStringLiteral("locked/b.txt"), 2);
    tree.File(QStringLiteral("noread/c.txt"), 4);
    tree.File(QStringLiteral("nosearch/d.txt"), 8);
    chmod(QFile::encodeName(tree.root()).constData(), 0755);
    chmod(QFile::encodeName(tree.Path("locked")).constData(), 0);
    chmod(QFile::encodeName(tree.Path("noread")).constData(), 0311);
    chmod(QFile::encodeName(tree.Path("nosearch")).constData(), 0644);

    const std::string result = RunUnprivileged([&tree] {
        // Each walk names the folders it could not read.
        const auto unreadable = [&tree](const ScanRig& rig) {
            QStringList names;
            for (const QString& path : rig.run.UnreadableFolders)
                names.append(path.mid(tree.root().size()));
            return QStringLiteral("unreadable ") + names.join(u',');
        };
        ScanRig blocks;
        blocks.Walk(tree.root());
        QStringList seen;
        for (const RecordedBlock& block : blocks.sink.blocks) {
            seen.append(block.path.mid(tree.root().size()) + u':' + block.names.join(u','));
        }
        seen.append(unreadable(blocks));
        ScanRig treeStyle;
        treeStyle.UseFormat(ListFormat::TreeStyle);
        treeStyle.Walk(tree.root());
        seen.append(treeStyle.TreeLines().join(u','));
        seen.append(unreadable(treeStyle));
        ScanRig view;
        view.UseFormat(ListFormat::DirectoryView);
        view.WalkDirectories(tree.root());
        seen.append(unreadable(view));
        seen.append(QStringLiteral("folders %1 files %2 bytes %3")
                        .arg(view.run.Totals.Folders)
                        .arg(view.run.Totals.Files)
                        .arg(ByteTotalDigits(view.run.Totals.Bytes)));
        seen.append(view.DirectoryRows().mid(1));
        return seen.join(u'\n').toStdString();
    });

    EXPECT_EQ(result,
              ":locked,noread,nosearch,open\n"
              "/open:a.txt\n"
              "unreadable /locked,/noread,/nosearch\n"
              "open,   a.txt\n"
              "unreadable /locked,/noread,/nosearch\n"
              "unreadable /locked,/noread,/nosearch\n"
              "folders 2 files 1 bytes 1\n"
              "   locked 0/0 0/0\n"
              "   noread 0/0 0/0\n"
              "   nosearch 0/0 0/0\n"
              "   open 1/1 1/1");
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// Runs work in a child process whose descriptor limit leaves it spare
// descriptors beyond those open when it starts; its text result.
std::string RunWithSpareDescriptors(int spare, const std::function<std::string()>& work) {
    return RunInChild([spare, &work]() -> std::string {
        // The limit bounds descriptor numbers: holes below the highest one
        // open are filled first, so that exactly spare numbers are free.
        int highest = 0;
        if (DIR* fds = opendir("/proc/self/fd")) {
            const int own = dirfd(fds);
            while (const dirent* entry = readdir(fds)) {
                const int fd = entry->d_name[0] != '.' ? std::atoi(entry->d_name) : -1;
                if (fd != own)
                    highest = std::max(highest, fd);
            }
            closedir(fds);
        }
        for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0 && fd < highest;
             fd = ::open("/dev/null", O_RDONLY)) {
        }
        const int open = highest + 2;  // the last /dev/null opened is above highest
        const rlimit limit{static_cast<rlim_t>(open + spare), static_cast<rlim_t>(open + spare)};
        return setrlimit(RLIMIT_NOFILE, &limit) == 0 ? work() : "no limit";
    });
}

// What each walk of root found: its totals, the folders it could not read
// and why it stopped.
std::string WalkSummaries(const QString& root) {
    const auto summary = [](const ScanRig& rig) {
        return QStringLiteral("%1 files in %2 folders, %3 unreadable, failure \"%4\"\n")
            .arg(rig.run.Totals.Files)
            .arg(rig.run.Totals.Folders)
            .arg(rig.run.UnreadableFolders.size())
            .arg(rig.run.WalkFailure.left(rig.run.WalkFailure.indexOf(u'/')));
    };
    QString text;
    for (const ListFormat format : {ListFormat::IncludeSubdirectories, ListFormat::TreeStyle}) {
        ScanRig rig;
        rig.UseFormat(format);
        rig.Walk(root);
        text += summary(rig);
    }
    ScanRig view;
    view.UseFormat(ListFormat::DirectoryView);
    view.WalkDirectories(root);
    text += summary(view);
    return text.toStdString();
}

// A limit on descriptors never makes a walk short without a word: with two
// to spare every folder of a deep, forked tree is read; with one, the walk
// stops and says why instead of passing folders over as unreadable.
TEST(HostileTreeTest, FewDescriptorsListEverythingOrFailWithAReason) {
    constexpr int kDepth = 30;
    Tree tree;
    const int rootFd = OpenFolder(tree.root());
    const int fork = MakeChain(rootFd, "trunk", kDepth);
    for (const char* branch : {"x", "y"}) {
        const int bottom = MakeChain(fork, branch, kDepth);
        MakeFileAt(bottom, "leaf.txt", 1);
        close(bottom);
    }
    close(fork);
    close(rootFd);
    const auto walks = [&tree] { return WalkSummaries(tree.root()); };
    const std::string complete = walks();
    ASSERT_EQ(complete,
              "92 files in 91 folders, 0 unreadable, failure \"\"\n"
              "2 files in 2 folders, 0 unreadable, failure \"\"\n"
              "2 files in 91 folders, 0 unreadable, failure \"\"\n");

    for (const int spare : {2, 3, 5, 8, 20}) {
        EXPECT_EQ(RunWithSpareDescriptors(spare, walks), complete) << spare << " spare";
    }
    Settings languageSettings;
    const QString reason = LoadLanguage(languageSettings, QStringLiteral(ZORVEL_SHIPPED_DATA_DIR))
                               .messages.msg(kMsgNoDescriptors) +
                           u' ';
    const std::string failed =
        QStringLiteral("0 files in 0 folders, 0 unreadable, failure \"%1\"\n")
            .arg(reason)
            .repeated(2)
            .toStdString();
    EXPECT_EQ(
        RunWithSpareDescriptors(1, walks),
        failed + "0 files in 0 folders, 0 unreadable, failure \"" + reason.toStdString() + "\"\n");
}

}  // namespace
}  // namespace zorvel::test

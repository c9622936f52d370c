// SPDX-License-Identifier: GPL-3.0-or-later
// The walk with folders read ahead by worker threads: whatever the number
// of threads, the walk sees the same folders in the same order, makes the
// same progress calls and reports the same unreadable folders as with its
// own thread alone, also when the read-ahead window is tiny, when few
// descriptors are left, and when the tree changes under it.

#include <fcntl.h>
#include <linux/magic.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "scan/posix_directory_reader.h"
#include "scan/prefetching_directory_reader.h"
#include "scan_fixture.h"
#include "support/unprivileged.h"

namespace zorvel::test {
namespace {

// Folders of several sizes, names that are not UTF-8, a chain deeper than
// the descriptor budget, links that loop and dangle, and folders that
// cannot be read. "wide" has enough entries to be examined in slices by
// several threads: files, folders to walk, links into folders that cannot
// be searched, dangling and looping links, spread over every slice.
void FillTree(Tree& tree) {
    for (int i = 0; i < 12; ++i) {
        const QString folder = QStringLiteral("f%1").arg(i, 2, 10, QChar(u'0'));
        for (int j = 0; j <= i; ++j)
            tree.File(folder + QStringLiteral("/file%1.txt").arg(j), static_cast<std::uint64_t>(j));
        tree.File(folder + QStringLiteral("/sub/inner/deep.txt"), 7);
    }
    for (int j = 0; j < 300; ++j)
        tree.File(QStringLiteral("flat/n%1").arg(j), 1);
    for (int j = 0; j < 1500; ++j) {
        const QString name = QStringLiteral("wide/w%1").arg(j, 4, 10, QChar(u'0'));
        if (j % 97 == 0)
            tree.File(name + QStringLiteral("/inner.txt"), static_cast<std::uint64_t>(j));
        else if (j % 89 == 0)
            tree.Link(name, tree.Path(QStringLiteral("nosearch/c.txt")));
        else if (j % 83 == 0)
            tree.Link(name, tree.Path(QStringLiteral("wide/missing")));
        else if (j % 79 == 0)
            tree.Link(name, tree.Path(QStringLiteral("wide")));
        else
            tree.File(name, static_cast<std::uint64_t>(j));
    }
    QString chain = QStringLiteral("chain");
    for (int i = 0; i < 150; ++i)
        chain += QStringLiteral("/level");
    tree.File(chain + QStringLiteral("/bottom.txt"), 3);
    const QByteArray odd = QFile::encodeName(tree.root()) + "/bad\xff\xfe name";
    mkdir(odd.constData(), 0755);
    close(open((odd + "/inside").constData(), O_WRONLY | O_CREAT, 0644));
    const QByteArray marked = QFile::encodeName(tree.root()) + "/\xef\xbb\xbfmarked.txt";
    close(open(marked.constData(), O_WRONLY | O_CREAT, 0644));
    tree.File(QStringLiteral("locked/a.txt"), 1);
    tree.File(QStringLiteral("noread/b.txt"), 1);
    tree.File(QStringLiteral("nosearch/c.txt"), 1);
    tree.Link(QStringLiteral("loop1"), tree.Path("loop2"));
    tree.Link(QStringLiteral("loop2"), tree.Path("loop1"));
    tree.Link(QStringLiteral("up"), tree.root());
    tree.Link(QStringLiteral("dangling"), tree.Path("missing"));
    chmod(QFile::encodeName(tree.root()).constData(), 0755);
    chmod(QFile::encodeName(tree.Path("locked")).constData(), 0);
    chmod(QFile::encodeName(tree.Path("noread")).constData(), 0311);
    chmod(QFile::encodeName(tree.Path("nosearch")).constData(), 0644);
}

QString ProgressOf(const ScanRig& rig) {
    QStringList shares;
    for (const std::int32_t share : rig.progress.shares)
        shares.append(QString::number(share));
    return QStringLiteral("progress %1 rounds %2 keep-alives: %3\nshares %4\n")
        .arg(rig.progress.eventRounds)
        .arg(rig.progress.keepAlives)
        .arg(rig.progress.folders.join(u'|'), shares.join(u','));
}

QString TotalsOf(const ScanRig& rig) {
    return QStringLiteral("%1 files in %2 folders, %3 bytes; unreadable %4; failure \"%5\"\n")
        .arg(rig.run.Totals.Files)
        .arg(rig.run.Totals.Folders)
        .arg(ByteTotalDigits(rig.run.Totals.Bytes))
        .arg(QStringList(rig.run.UnreadableFolders.begin(), rig.run.UnreadableFolders.end())
                 .join(u'|'),
             rig.run.WalkFailure);
}

// Everything the walks in formats 1 and 2 and the directory view handed to
// the output and the progress view.
std::string Walks(const QString& root, int threads) {
    QString text;
    for (const ListFormat format : {ListFormat::IncludeSubdirectories, ListFormat::TreeStyle}) {
        ScanRig rig;
        rig.readThreads = threads;
        rig.UseFormat(format);
        rig.Walk(root);
        for (const RecordedBlock& block : rig.sink.blocks)
            text += block.path + u':' + block.names.join(u',') + u' ' + block.summary + u'\n';
        text += rig.TreeLines().join(u'\n') + u'\n' + TotalsOf(rig) + ProgressOf(rig);
    }
    ScanRig view;
    view.readThreads = threads;
    view.UseFormat(ListFormat::DirectoryView);
    view.WalkDirectories(root);
    text += view.DirectoryRows().join(u'\n') + u'\n' + TotalsOf(view) + ProgressOf(view);
    return text.toStdString();
}

// Automatic threads follow the processors the program may run on, as a
// container or taskset sets them; a setting is kept up to the most.
TEST(ReadThreadCountTest, AutomaticIsTheUsableProcessors) {
    int alone = 0;
    std::thread([&alone] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            alone = ReadThreadCount(0);
    }).join();
    EXPECT_EQ(alone, 1);
    EXPECT_EQ(ReadThreadCount(3), 3);
    EXPECT_EQ(ReadThreadCount(99), kMostReadThreads);
    // On a local disk the folder changes nothing; a setting is still kept.
    const QString local = QDir::tempPath();
    EXPECT_EQ(ReadThreadCount(0, local), ReadThreadCount(0));
    EXPECT_LE(ReadThreadCount(0, local), kMostLocalReadThreads);
    EXPECT_EQ(ReadThreadCount(5, local), 5);
}

// The whole tree, and the large folder as the listed one, which the walk
// reads itself and the workers help to examine.
TEST(PrefetchingReaderTest, AnyNumberOfThreadsWalksAsOneThread) {
    Tree tree;
    FillTree(tree);
    const std::string result = RunUnprivileged([&tree] {
        std::string all;
        std::string differences;
        for (const QString& root : {tree.root(), tree.Path(QStringLiteral("wide"))}) {
            const std::string alone = Walks(root, 1);
            for (const int threads : {2, 8, 16, kMostReadThreads}) {
                if (Walks(root, threads) != alone)
                    differences += std::to_string(threads) + " threads differ\n";
            }
            all += alone;
        }
        return differences.empty() ? all : differences;
    });
    EXPECT_NE(result.find("unreadable " + tree.Path("locked").toStdString()), std::string::npos)
        << result;
    EXPECT_NE(result.find("w1456,w1457"), std::string::npos) << result;
    // A name that begins with a byte-order mark keeps it.
    EXPECT_NE(result.find("\xef\xbb\xbfmarked.txt"), std::string::npos) << result;
    EXPECT_EQ(result.find("threads differ"), std::string::npos) << result;
}

#ifdef ZORVEL_LATENCY_FS
// A folder mounted through a FUSE file system (the benchmarks' stand-in for a
// network share, here without a wait) while it lives; Mounted() is false
// where the system lets no FUSE file system be mounted.
class FuseShare {
  public:
    explicit FuseShare(const QString& source) : mountPoint_(source + QStringLiteral(".share")) {
        const QByteArray mount = QFile::encodeName(mountPoint_);
        const QByteArray from = QFile::encodeName(source);
        if (access("/dev/fuse", R_OK | W_OK) != 0 || mkdir(mount.constData(), 0755) != 0)
            return;
        server_ = fork();
        if (server_ == 0) {
            execl(ZORVEL_LATENCY_FS, ZORVEL_LATENCY_FS, from.constData(), mount.constData(), "0",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int tries = 0; server_ > 0 && tries < 500 && !mounted_; ++tries) {
            struct statfs fs {};
            mounted_ = statfs(mount.constData(), &fs) == 0 && fs.f_type == FUSE_SUPER_MAGIC;
            int status = 0;
            if (!mounted_ && waitpid(server_, &status, WNOHANG) == server_) {
                server_ = -1;
                break;
            }
            if (!mounted_)
                usleep(10000);
        }
    }
    ~FuseShare() {
        const QByteArray mount = QFile::encodeName(mountPoint_);
        if (server_ > 0) {
            if (mounted_)
                umount2(mount.constData(), MNT_DETACH);
            kill(server_, SIGTERM);
            int status = 0;
            waitpid(server_, &status, 0);
        }
        rmdir(mount.constData());
    }
    FuseShare(const FuseShare&) = delete;
    FuseShare& operator=(const FuseShare&) = delete;
    bool Mounted() const { return mounted_; }
    QString Path() const { return mountPoint_; }

  private:
    QString mountPoint_;
    pid_t server_ = -1;
    bool mounted_ = false;
};

// A folder on a FUSE file system is read by the share's many threads by
// default, and walked as one thread walks it.
TEST(PrefetchingReaderTest, AShareIsReadByManyThreadsAsByOne) {
    Tree tree;
    FillTree(tree);
    const FuseShare share(tree.root());
    if (!share.Mounted())
        GTEST_SKIP() << "no FUSE file system can be mounted here";
    EXPECT_EQ(ReadThreadCount(0, share.Path()), kShareReadThreads);
    EXPECT_EQ(ReadThreadCount(3, share.Path()), 3);
    // Several folders listed: one on the share is enough.
    EXPECT_EQ(ReadThreadCount(0, QStringList{tree.root(), share.Path()}), kShareReadThreads);
    EXPECT_EQ(ReadThreadCount(0, QStringList{tree.root()}), ReadThreadCount(0));
    const std::string alone = Walks(share.Path(), 1);
    EXPECT_NE(alone.find("w1456,w1457"), std::string::npos) << alone;
    EXPECT_EQ(Walks(share.Path(), 0), alone);
}
#endif

// The workers rank the entries of the folders they read by their collation
// keys, the walk orders them by those ranks: every sort order, both ways,
// in a locale whose collation is not the code points' order, comes out as
// the walk's own keys order it, ties between equal keys included; also in
// a folder large enough to be examined in slices, whose keys are made slice
// by slice and ranked in parts merged at once, below the listed folder and
// as the listed folder.
TEST(PrefetchingReaderTest, EverySortOrderIsTheOneThreadOrder) {
    Tree tree;
    // Pairs of names that differ only in letter case: equal keys, which
    // must not fall into two parts.
    for (int i = 0; i < 9000; ++i) {
        tree.File(QStringLiteral("big/%1ame%2.%3")
                      .arg(i % 2 ? QStringLiteral("n") : QStringLiteral("N"))
                      .arg(i / 2)
                      .arg(i / 2 % 5 ? QStringLiteral("txt") : QStringLiteral("Dat")),
                  static_cast<std::uint64_t>(i % 11));
    }
    for (int i = 0; i < 12; ++i)
        tree.File(QStringLiteral("big/Sub%1/x").arg(i % 6 ? QString::number(i) : QString()), 1);
    for (int i = 0; i < 30; ++i) {
        const QString folder = QStringLiteral("s%1/").arg(i % 3);
        tree.File(folder + QStringLiteral("%1Name%2.%3")
                               .arg(i % 2 ? u'a' : u'A')
                               .arg(i % 5)
                               .arg(i % 4 ? QStringLiteral("txt") : QStringLiteral("Dat")),
                  static_cast<std::uint64_t>(i % 7));
        tree.File(folder + QStringLiteral("sub%1/x").arg(i % 4), 1);
        // Names that differ only in letter case have equal keys.
        tree.File(folder + QStringLiteral("Same%1.txt").arg(i % 4), 2);
        tree.File(folder + QStringLiteral("same%1.txt").arg(i % 4), 2);
    }
    const auto walk = [](const QString& root, int threads, SortOrder order, bool ascending) {
        ScanRig rig;
        rig.locale = QLocale(QLocale::German, QLocale::Germany);
        rig.readThreads = threads;
        rig.settings.OrderBy = order;
        rig.settings.OrderAZ = ascending;
        rig.UseFormat(ListFormat::TreeStyle);
        rig.Walk(root);
        return (rig.TreeLines().join(u'\n') + ProgressOf(rig)).toStdString();
    };
    for (const QString& root : {tree.root(), tree.Path(QStringLiteral("big"))}) {
        for (const SortOrder order : {SortOrder::Name, SortOrder::ShortName, SortOrder::Size,
                                      SortOrder::Date, SortOrder::Extension}) {
            for (const bool ascending : {true, false}) {
                EXPECT_EQ(walk(root, 8, order, ascending), walk(root, 1, order, ascending))
                    << root.toStdString() << ' ' << static_cast<int>(order)
                    << (ascending ? " ascending" : " descending");
            }
        }
    }
}

// The reading threads read ahead no folder the walk leaves out, however
// deep below a folder read ahead it is found, and the walk lists what one
// thread alone lists: the thumbnail folders in every album, and whole
// albums named in the skip list.
TEST(PrefetchingReaderTest, FoldersTheWalkLeavesOutAreNeverReadAhead) {
    Tree tree;
    for (int i = 0; i < 24; ++i) {
        const QString album = QStringLiteral("%1%2").arg(i % 3 == 0 ? u"old" : u"album").arg(i);
        tree.File(album + QStringLiteral("/sub/inner/photo.jpg"), 5);
        tree.File(album + QStringLiteral("/@eaDir/thumbs/t.jpg"), 1);
    }
    std::mutex mutex;
    QStringList readAhead;
    // The walk waits as it enters its first folder until the workers have
    // read ahead below it, so that they surely meet the folders left out.
    const auto readAheadBelow = [&] {
        for (int wait = 0; wait < 1000; ++wait) {
            {
                const std::lock_guard lock(mutex);
                if (readAhead.contains(QStringLiteral("inner")))
                    return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    const auto walk = [&](DirectoryReader& reader, ListFormat format) {
        ScanRig rig;
        rig.settings.SkipFolders = QStringLiteral("@EADIR, old*");
        rig.UseFormat(format);
        if (dynamic_cast<PrefetchingDirectoryReader*>(&reader) != nullptr) {
            rig.progress.onEvents = [&](int round) {
                if (round == 2)
                    readAheadBelow();
            };
        }
        if (format == ListFormat::DirectoryView) {
            rig.run.DirRecords = {DirRecord{tree.root(), 0, 0, 0, 0, 0}};
            rig.MakeScanner(reader).ScanDirTree(0, 100);
            return (rig.DirectoryRows().join(u'\n') + TotalsOf(rig)).toStdString();
        }
        rig.MakeScanner(reader).ScanFolder(tree.root(), 0, 100);
        return (rig.TreeLines().join(u'\n') + TotalsOf(rig)).toStdString();
    };
    for (const ListFormat format : {ListFormat::TreeStyle, ListFormat::DirectoryView}) {
        {
            const std::lock_guard lock(mutex);
            readAhead.clear();
        }
        PosixDirectoryReader alone;
        PrefetchingDirectoryReader workers(
            4, ReadAheadLimits{1024, std::size_t{64} << 20, [&](const QByteArray& name) {
                                   const std::lock_guard lock(mutex);
                                   readAhead.append(QString::fromUtf8(name));
                               }});
        ASSERT_GT(workers.Workers(), 0u);
        const std::string expected = walk(alone, format);
        EXPECT_EQ(walk(workers, format), expected);
        EXPECT_EQ(expected.find("thumbs"), std::string::npos) << expected;
        EXPECT_EQ(expected.find("old3"), std::string::npos) << expected;
        EXPECT_NE(expected.find("album1"), std::string::npos) << expected;
        workers.FinishWalk();
        const std::lock_guard lock(mutex);
        EXPECT_TRUE(readAhead.contains(QStringLiteral("inner")))
            << readAhead.join(u' ').toStdString();
        for (const QString& name : readAhead) {
            EXPECT_FALSE(name == QStringLiteral("@eaDir") || name == QStringLiteral("thumbs") ||
                         name.startsWith(QStringLiteral("old")))
                << name.toStdString();
        }
    }
}

// Mounts a tmpfs at mountPoint in a mount namespace of this process alone
// (in a user namespace of its own too, when not root); the reason when the
// system refuses.
std::string MountPrivateTmpfs(const QString& mountPoint) {
    const auto refused = [](const char* what) {
        return std::string(what) + ": " + strerror(errno);
    };
    if (geteuid() != 0) {
        const std::string uidMap = "0 " + std::to_string(geteuid()) + " 1";
        const std::string gidMap = "0 " + std::to_string(getegid()) + " 1";
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return refused("unshare");
        for (const auto& [file, text] :
             {std::pair{"/proc/self/setgroups", std::string("deny")},
              std::pair{"/proc/self/uid_map", uidMap}, std::pair{"/proc/self/gid_map", gidMap}}) {
            QFile map(QString::fromUtf8(file));
            if (!map.open(QIODevice::WriteOnly) ||
                map.write(text.data(), static_cast<qint64>(text.size())) < 0)
                return std::string("cannot write ") + file;
        }
    } else if (unshare(CLONE_NEWNS) != 0) {
        return refused("unshare");
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return refused("private mounts");
    if (mount("none", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, nullptr) != 0)
        return refused("mount");
    return std::string();
}

// With the walk kept on one file system, no reading thread reads ahead a
// folder on another, nor anything below it, and the walk lists the mount
// point without entering it.
TEST(PrefetchingReaderTest, NoFolderOnAnotherFileSystemIsReadAhead) {
    Tree tree;
    for (int i = 0; i < 8; ++i)
        tree.File(QStringLiteral("local%1/inner/a.txt").arg(i), 1);
    const QString usb = tree.Folder(QStringLiteral("usb"));
    const std::string result = RunInChild([&] {
        const std::string refusal = MountPrivateTmpfs(usb);
        if (!refusal.empty())
            return "refused: " + refusal;
        tree.File(QStringLiteral("usb/tmpdeep1/tmpdeep2/disk.txt"), 1);
        std::mutex mutex;
        QStringList readAhead;
        PrefetchingDirectoryReader workers(
            4, ReadAheadLimits{1024, std::size_t{64} << 20, [&](const QByteArray& name) {
                                   const std::lock_guard lock(mutex);
                                   readAhead.append(QString::fromUtf8(name));
                               }});
        ScanRig rig;
        rig.settings.OneFileSystem = true;
        rig.UseFormat(ListFormat::TreeStyle);
        rig.MakeScanner(workers).ScanFolder(tree.root(), 0, 100);
        workers.FinishWalk();
        const std::lock_guard lock(mutex);
        return ("read ahead: " + readAhead.join(u' ') + u'\n' + rig.TreeLines().join(u'\n'))
            .toStdString();
    });
    if (result.rfind("refused: ", 0) == 0)
        GTEST_SKIP() << "no private mounts here: " << result;
    EXPECT_NE(result.find("read ahead: "), std::string::npos) << result;
    EXPECT_NE(result.find("inner"), std::string::npos) << result;
    EXPECT_NE(result.find("\nusb"), std::string::npos) << result;
    for (const char* name : {" usb", "tmpdeep", "disk.txt"})
        EXPECT_EQ(result.find(name), std::string::npos) << name << " in " << result;
}

// A window of one folder and one byte: every folder waits for the walk to
// take the one before it, and nothing changes.
TEST(PrefetchingReaderTest, ATinyReadAheadWindowChangesNothing) {
    Tree tree;
    FillTree(tree);
    const auto walk = [&tree](DirectoryReader& reader) {
        ScanRig rig;
        rig.UseFormat(ListFormat::TreeStyle);
        rig.MakeScanner(reader).ScanFolder(tree.root(), 0, 100);
        return (rig.TreeLines().join(u'\n') + TotalsOf(rig) + ProgressOf(rig)).toStdString();
    };
    PosixDirectoryReader alone;
    PrefetchingDirectoryReader tiny(4, ReadAheadLimits{1, 1, {}});
    EXPECT_GT(tiny.Workers(), 0u);
    EXPECT_EQ(walk(tiny), walk(alone));
}

// Each worker holds two descriptors at most: under a low limit the workers
// are fewer, the walk's own chain keeps at least two, and the walk still
// reads everything.
TEST(PrefetchingReaderTest, WorkersShareTheDescriptorBudget) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    Tree tree;
    FillTree(tree);
    chmod(QFile::encodeName(tree.Path("locked")).constData(), 0755);
    chmod(QFile::encodeName(tree.Path("noread")).constData(), 0755);
    chmod(QFile::encodeName(tree.Path("nosearch")).constData(), 0755);
    const std::string alone = Walks(tree.root(), 1);
    rlimit low = saved;
    low.rlim_cur = 40;  // a budget of 10 folder descriptors
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const std::size_t workers = PrefetchingDirectoryReader(15).Workers();
    const std::string shared = Walks(tree.root(), 16);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(workers, 4u);
    EXPECT_EQ(shared, alone);
}

// A large folder whose file system places its entries by their names'
// hashes (ext4's indexed folders, as the tests' own) is read in parts, each
// with a descriptor of its own, that join into exactly the names, types and
// order of one read from the start; a small folder is read in one.
TEST(PrefetchingReaderTest, ALargeFolderReadInPartsIsReadAsInOne) {
    Tree tree;
    const QByteArray many = QFile::encodeName(tree.Folder(QStringLiteral("many")));
    for (int i = 0; i < 20000; ++i)
        close(open((many + "/entry-" + QByteArray::number(i) + ".dat").constData(),
                   O_WRONLY | O_CREAT, 0644));
    for (int i = 0; i < 50; ++i)
        mkdir((many + "/folder-" + QByteArray::number(i)).constData(), 0755);
    const int small = open(QFile::encodeName(tree.root()).constData(), O_RDONLY | O_DIRECTORY);
    EXPECT_TRUE(FolderPartBounds(small, 6).empty());
    close(small);
    const int whole = open(many.constData(), O_RDONLY | O_DIRECTORY);
    const std::vector<std::uint64_t> bounds = FolderPartBounds(whole, 6);
    if (bounds.empty()) {
        close(whole);
        GTEST_SKIP() << "the tests' folders are not indexed ext4 folders";
    }
    ASSERT_EQ(bounds.size(), 7u);
    EXPECT_EQ(bounds.front(), 0u);
    EXPECT_EQ(bounds.back(), UINT64_MAX);
    FolderNames joined;
    for (std::size_t part = 0; part + 1 < bounds.size(); ++part) {
        const int fd = open(many.constData(), O_RDONLY | O_DIRECTORY);
        FolderNames names;
        EXPECT_TRUE(ReadFolderPart(fd, bounds[part], bounds[part + 1], names));
        EXPECT_GT(names.size(), 1000u) << "part " << part;
        close(fd);
        AppendFolderNames(joined, names);
    }
    FolderNames inOne;
    ASSERT_TRUE(ReadFolderNames(whole, inOne));
    EXPECT_EQ(inOne.size(), 20050u);
    EXPECT_EQ(joined.bytes, inOne.bytes);
    EXPECT_EQ(joined.starts, inOne.starts);
    EXPECT_EQ(joined.types, inOne.types);
}

// Files removed and folders renamed while eight threads walk, also files
// removed from a folder large enough to be read in parts and examined in
// slices, between its names being read and its entries being examined: no
// crash, and the totals agree with what was listed.
TEST(PrefetchingReaderTest, ATreeChangingUnderTheWalkKeepsItsTotals) {
    Tree tree;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 30; ++j)
            tree.File(QStringLiteral("d%1/s/f%2").arg(i).arg(j), 1);
    }
    constexpr int kWide = 9000;
    for (int j = 0; j < kWide; ++j)
        tree.File(QStringLiteral("wide/f%1").arg(j), 2);
    std::atomic<bool> done = false;
    std::thread changer([&] {
        const QByteArray wide = QFile::encodeName(tree.Path(QStringLiteral("wide")));
        for (int round = 0; !done; ++round) {
            const int i = round % 40;
            const QByteArray folder = QFile::encodeName(tree.Path(QStringLiteral("d%1").arg(i)));
            unlink((folder + "/s/f" + QByteArray::number(round % 30)).constData());
            rename(folder.constData(), (folder + "x").constData());
            rename((folder + "x").constData(), folder.constData());
            unlink((wide + "/f" + QByteArray::number((round * 7) % kWide)).constData());
        }
    });
    for (int walk = 0; walk < 6; ++walk) {
        ScanRig rig;
        rig.readThreads = 8;
        rig.Walk(walk % 2 == 0 ? tree.root() : tree.Path(QStringLiteral("wide")));
        qsizetype listed = 0;
        ByteTotal bytes = 0;
        for (const FileRecord& record : rig.sink.records) {
            ++listed;
            bytes += record.Bytes;
        }
        EXPECT_EQ(listed, rig.run.Totals.Files);
        EXPECT_EQ(bytes, rig.run.Totals.Bytes);
        ScanRig view;
        view.readThreads = 8;
        view.WalkDirectories(tree.root());
        std::int64_t files = 0;
        for (const DirRecord& record : view.run.DirRecords)
            files += record.Files;
        EXPECT_EQ(files, view.run.Totals.Files);
        EXPECT_EQ(view.run.DirRecords[0].TotalFiles, view.run.Totals.Files);
    }
    done = true;
    changer.join();
}

}  // namespace
}  // namespace zorvel::test

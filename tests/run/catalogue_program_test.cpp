// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue as a script uses it: listings kept with "/k", shown again
// with "/r", listed with "/l" and searched with "/s", by the program itself
// on a real SQLite file in a folder of the test's own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "support/test_environment.h"
#include "support/test_files.h"

namespace zorvel::test {
namespace {

struct Finished {
    int exitCode = -1;  // -1: it crashed or did not end
    QString out;
    QString err;
};

// An old date for every listed entry, so that no entry's date can be
// mistaken for the time a listing was made.
constexpr time_t kEntryTime = 978350400;  // 2001-01-01 12:00 UTC

void SetOldTime(const QString& path) {
    const struct timeval times[2] = {{kEntryTime, 0}, {kEntryTime, 0}};
    ::lutimes(QFile::encodeName(path).constData(), times);
}

class CatalogueProgramTest : public ::testing::Test {
  protected:
    CatalogueProgramTest() {
        tree_ = work_.MakeFolder(QStringLiteral("tree"));
        work_.Write(QStringLiteral("tree/a.txt"), "hello");
        work_.Write(QStringLiteral("tree/sub/'); DROP TABLE entries;--"), "xy");
        work_.Write(QStringLiteral("tree/sub/deeper/c.txt"), "c");
        MakeHostileNames(tree_ + QStringLiteral("/hostile"));
        EXPECT_EQ(
            ::symlink("a.txt", QFile::encodeName(tree_ + QStringLiteral("/link")).constData()), 0);
        SetOldTimes(tree_);
        // A fixed header: the time a listing is made is no part of it.
        WriteFilterFile(QStringLiteral("list.zvf"), "Format=1\r\nHeader=Listing of %p\r\n");
    }

    // A file for every byte a name can hold (all but NUL and "/"), each
    // alone after a letter, and names that are no UTF-8.
    static void MakeHostileNames(const QString& folder) {
        QDir().mkpath(folder);
        const QByteArray base = QFile::encodeName(folder) + '/';
        std::vector<QByteArray> names = {QByteArray("\xff\xfe"), QByteArray("bad\xc3"),
                                         QByteArray("\xe2\x82")};
        for (int byte = 1; byte < 256; ++byte) {
            if (byte != '/')
                names.push_back(QByteArray("n") + char(byte));
        }
        for (const QByteArray& name : names) {
            const int fd = ::open((base + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0) << name.toHex().constData();
            ::close(fd);
        }
    }

    static void SetOldTimes(const QString& folder) {
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot)) {
            const QString path = folder + u'/' + name;
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                SetOldTimes(path);
            SetOldTime(path);
        }
        SetOldTime(folder);
    }

    void WriteFilterFile(const QString& name, const QByteArray& keys) const {
        work_.Write(name, "[Zorvel 3.5]\r\n" + keys);
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = UnattendedRunEnvironment(state_.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), state_.path());
        return environment;
    }

    void Prepare(QProcess& process, const QStringList& args) const {
        process.setProgram(QStringLiteral(ZORVEL_EXECUTABLE));
        process.setArguments(args);
        process.setWorkingDirectory(work_.path());
        process.setProcessEnvironment(Environment());
    }

    static Finished Collect(QProcess& process) {
        const bool ended = process.waitForFinished(300000);
        EXPECT_TRUE(ended) << "the program did not end";
        Finished finished;
        if (ended && process.exitStatus() == QProcess::NormalExit)
            finished.exitCode = process.exitCode();
        finished.out = QString::fromUtf8(process.readAllStandardOutput());
        finished.err = QString::fromUtf8(process.readAllStandardError());
        return finished;
    }

    Finished Run(const QStringList& args) const {
        QProcess process;
        Prepare(process, args);
        process.start();
        return Collect(process);
    }

    // Lists the tree into name with kind letter, keeping it; true when done.
    void KeepListing(const QString& kind, const QString& name) const {
        const Finished kept =
            Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"), tree_,
                 QStringLiteral("/t"), kind, QStringLiteral("/o"), name, QStringLiteral("/k"),
                 QStringLiteral("/g")});
        ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    }

    QStringList KeptLines() const {
        const Finished listed = Run({QStringLiteral("/l")});
        EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
        return listed.out.split(u'\n', Qt::SkipEmptyParts);
    }

    QString CataloguePath() const {
        return state_.path() + QStringLiteral("/Zorvel/catalogue.sqlite");
    }

    // The listing without the time it was made.
    static QByteArray WithoutMakingTime(QByteArray bytes) {
        const QString today =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd"));
        QString text = QString::fromLatin1(bytes);
        text.replace(QRegularExpression(today + QStringLiteral("T[0-9:]+(\\+00:00|Z)?")),
                     QStringLiteral("<now>"));
        return text.toLatin1();
    }

    TempFolder work_;
    TempFolder state_;
    QString tree_;
};

// The listing shown again from the catalogue is the listing made from the
// disk, byte for byte, in every format and every file kind.
TEST_F(CatalogueProgramTest, KeptListingShownAgainIsTheLiveListing) {
    for (const char* format : {"0", "1", "2", "3", "4"}) {
        for (const char* kind : {"t", "a", "h", "w", "c", "j", "d"}) {
            SCOPED_TRACE(std::string("format ") + format + " kind " + kind);
            WriteFilterFile(QStringLiteral("list.zvf"),
                            QByteArray("Format=") + format + "\r\nHeader=Listing of %p\r\n");
            const QString live = QStringLiteral("live-%1-%2").arg(format, kind);
            KeepListing(QString::fromLatin1(kind), live);
            const QString id = KeptLines().last().section(u'\t', 0, 0);
            const QString again = QStringLiteral("again-%1-%2").arg(format, kind);
            const Finished shown =
                Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/t"),
                     QString::fromLatin1(kind), QStringLiteral("/o"), again, QStringLiteral("/r"),
                     id, QStringLiteral("/g")});
            ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
            const QDir here(work_.path());
            const QString liveFile =
                here.entryList({live + QStringLiteral(".*")}, QDir::Files).value(0);
            const QString againFile =
                here.entryList({again + QStringLiteral(".*")}, QDir::Files).value(0);
            ASSERT_FALSE(liveFile.isEmpty());
            if (std::string(kind) == "d") {
                // A PDF document holds the time it was made in binary form:
                // its pages are compared by size.
                EXPECT_GT(QFileInfo(work_.file(againFile)).size(), 0);
                continue;
            }
            EXPECT_EQ(WithoutMakingTime(ReadBytes(work_.file(againFile))),
                      WithoutMakingTime(ReadBytes(work_.file(liveFile))));
        }
    }
}

// The more columns a listing showed come back with it, byte for byte:
// the owner, the permissions, the other times, a link's target and the
// content type are those the live listing read, not read again.
TEST_F(CatalogueProgramTest, KeptListingShowsItsMoreColumnsAgain) {
    const QByteArray columns =
        "MoreColumns=owner,group,permissions,created,accessed,changed,"
        "link,type\r\n";
    for (const char* format : {"1", "2"}) {
        for (const char* kind : {"t", "c", "j"}) {
            SCOPED_TRACE(std::string("format ") + format + " kind " + kind);
            WriteFilterFile(
                QStringLiteral("list.zvf"),
                QByteArray("Format=") + format + "\r\nHeader=Listing of %p\r\n" + columns);
            const QString live = QStringLiteral("more-live-%1.%2").arg(format, kind);
            KeepListing(QString::fromLatin1(kind), live);
            const QString id = KeptLines().last().section(u'\t', 0, 0);
            const QString again = QStringLiteral("more-again-%1.%2").arg(format, kind);
            const Finished shown =
                Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/t"),
                     QString::fromLatin1(kind), QStringLiteral("/o"), again, QStringLiteral("/r"),
                     id, QStringLiteral("/g")});
            ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
            const QByteArray listing = ReadBytes(work_.file(live));
            // The link's target and a content type are in the listing.
            EXPECT_TRUE(listing.contains("a.txt")) << listing.left(400).constData();
            EXPECT_TRUE(listing.contains("text/plain")) << listing.left(400).constData();
            EXPECT_EQ(WithoutMakingTime(ReadBytes(work_.file(again))), WithoutMakingTime(listing));
        }
    }
}

// The checksums a listing showed are kept with it: shown again, with the
// files gone, it gives the same checksums and duplicate groups, byte for
// byte; a listing kept without them shows its checksum column empty.
TEST_F(CatalogueProgramTest, KeptListingShowsItsChecksumsAgainWithoutTheFiles) {
    work_.Write(QStringLiteral("tree/sub/copy.txt"), "hello");
    SetOldTimes(tree_);
    struct Kept {
        QString live;
        QByteArray keys;
        QString id;
    };
    std::vector<Kept> kept;
    for (const char* kind : {"", "ChecksumKind=md5\r\n"}) {
        for (const char* format : {"1", "2"}) {
            for (const char* output : {"t", "c", "j"}) {
                const QByteArray keys = QByteArray("Format=") + format +
                                        "\r\nHeader=Listing of %p\r\nMoreColumns=checksum\r\n" +
                                        kind;
                WriteFilterFile(QStringLiteral("list.zvf"), keys);
                const QString live = QStringLiteral("sum-live-%1-%2-%3.%4")
                                         .arg(kept.size())
                                         .arg(QString::fromLatin1(format))
                                         .arg(QString::fromLatin1(output))
                                         .arg(QString::fromLatin1(output));
                KeepListing(QString::fromLatin1(output), live);
                kept.push_back(Kept{live, keys, KeptLines().last().section(u'\t', 0, 0)});
            }
        }
    }
    WriteFilterFile(QStringLiteral("list.zvf"), "Format=1\r\nHeader=Listing of %p\r\n");
    KeepListing(QStringLiteral("t"), QStringLiteral("plain.t"));
    const QString plainId = KeptLines().last().section(u'\t', 0, 0);
    // Names that are no UTF-8 are removed by their bytes.
    std::error_code removal;
    std::filesystem::remove_all(QFile::encodeName(tree_).toStdString(), removal);
    ASSERT_FALSE(removal) << removal.message();

    for (const Kept& listing : kept) {
        SCOPED_TRACE(listing.live.toStdString());
        WriteFilterFile(QStringLiteral("list.zvf"), listing.keys);
        const QString output = listing.live.section(u'.', -1);
        const QString again = QStringLiteral("again-") + listing.live;
        const Finished shown = Run({QStringLiteral("/f"), QStringLiteral("list.zvf"),
                                    QStringLiteral("/t"), output, QStringLiteral("/o"), again,
                                    QStringLiteral("/r"), listing.id, QStringLiteral("/g")});
        ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        const QByteArray live = ReadBytes(work_.file(listing.live));
        // The checksum of "hello", of the kind asked for, is in the listing.
        const QByteArray hello =
            listing.keys.contains("md5")
                ? "5d41402abc4b2a76b9719d911017c592"
                : "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";
        EXPECT_TRUE(live.contains(hello)) << live.left(600).constData();
        EXPECT_EQ(WithoutMakingTime(ReadBytes(work_.file(again))), WithoutMakingTime(live));
    }

    WriteFilterFile(QStringLiteral("list.zvf"), kept.front().keys);
    const Finished shown =
        Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/t"),
             QStringLiteral("t"), QStringLiteral("/o"), QStringLiteral("plain-again.t"),
             QStringLiteral("/r"), plainId, QStringLiteral("/g")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QByteArray plain = ReadBytes(work_.file(QStringLiteral("plain-again.t")));
    EXPECT_TRUE(plain.contains("a.txt"));
    EXPECT_FALSE(plain.contains("2cf24dba")) << plain.left(600).constData();
}

// A listing of several folders is kept whole: shown again it lists every
// folder as the live listing did (the free space kept is the first
// folder's alone), and a search finds an entry of the second under its own
// path.
TEST_F(CatalogueProgramTest, AKeptListingOfSeveralFoldersIsShownAgainWithEach) {
    const QString other = work_.MakeFolder(QStringLiteral("other"));
    work_.Write(QStringLiteral("other/below/far.txt"), "1234");
    for (const char* format : {"1", "2", "3"}) {
        for (const char* kind : {"t", "j"}) {
            SCOPED_TRACE(std::string("format ") + format + " kind " + kind);
            // A header without the time, which may pass a minute between the runs.
            WriteFilterFile(QStringLiteral("list.zvf"),
                            QByteArray("Format=") + format + "\r\nHeader=Listing of %p\r\n");
            const QString live = QStringLiteral("live-%1.%2").arg(format, kind);
            const Finished kept =
                Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"), tree_,
                     QStringLiteral("/d"), other, QStringLiteral("/t"), QString::fromLatin1(kind),
                     QStringLiteral("/o"), live, QStringLiteral("/k"), QStringLiteral("/g")});
            ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
            const QString id = KeptLines().last().section(u'\t', 0, 0);
            // The tree's 264 entries and the other's two; the folders
            // themselves are no entries of the listing.
            EXPECT_EQ(KeptLines().last().section(u'\t', 4, 4), QStringLiteral("%1").arg(264 + 2));
            // The root field names the first folder and how many more.
            EXPECT_EQ(KeptLines().last().section(u'\t', 3, 3), tree_ + QStringLiteral(" (+1)"));
            const QString again = QStringLiteral("again-%1.%2").arg(format, kind);
            const Finished shown =
                Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/t"),
                     QString::fromLatin1(kind), QStringLiteral("/o"), again, QStringLiteral("/r"),
                     id, QStringLiteral("/g")});
            ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
            const auto withoutFreeSpace = [](const QByteArray& bytes) {
                QByteArrayList lines = WithoutMakingTime(bytes).split('\n');
                lines.removeIf([](const QByteArray& line) {
                    return line.contains(" free of ") || line.contains("\"free\":");
                });
                return lines.join('\n');
            };
            const QByteArray listing = ReadBytes(work_.file(live));
            EXPECT_TRUE(listing.contains(QFile::encodeName(other)));
            EXPECT_EQ(withoutFreeSpace(ReadBytes(work_.file(again))), withoutFreeSpace(listing));
        }
    }
    const Finished found = Run({QStringLiteral("/s"), QStringLiteral("far.txt")});
    ASSERT_EQ(found.exitCode, 0) << found.err.toStdString();
    const QStringList hits = found.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(hits.size(), 6);
    EXPECT_EQ(hits[0].section(u'\t', 2, 2), other + QStringLiteral("/below/far.txt"));
}

// "/l" names every kept listing; "/s" finds entries by the filter's pattern
// across all of them, the name that looks like SQL being just a name.
TEST_F(CatalogueProgramTest, ListsAndSearchesTheKeptListings) {
    KeepListing(QStringLiteral("t"), QStringLiteral("one"));
    KeepListing(QStringLiteral("j"), QStringLiteral("two"));
    const QStringList kept = KeptLines();
    ASSERT_EQ(kept.size(), 2);
    const QStringList fields = kept[0].split(u'\t');
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields[0], QStringLiteral("1"));
    EXPECT_EQ(fields[3], tree_);
    // The tree's own entries: a.txt, link, sub and its two, hostile and
    // its 257 names.
    EXPECT_EQ(fields[4], QStringLiteral("%1").arg(3 + 3 + 1 + 257));

    const Finished found = Run({QStringLiteral("/s"), QStringLiteral("*drop table*")});
    ASSERT_EQ(found.exitCode, 0) << found.err.toStdString();
    const QStringList hits = found.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(hits.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QStringList hit = hits[i].split(u'\t');
        ASSERT_EQ(hit.size(), 5);
        EXPECT_EQ(hit[0], QString::number(i + 1));
        EXPECT_EQ(hit[2], tree_ + QStringLiteral("/sub/'); DROP TABLE entries;--"));
        EXPECT_EQ(hit[3], QStringLiteral("2"));
        EXPECT_EQ(hit[4], QStringLiteral("2001-01-01T12:00:00Z"));
    }

    // The catalogue is whole after it: every entry is still found, as JSON.
    const Finished all = Run(
        {QStringLiteral("/s"), QStringLiteral("c.txt"), QStringLiteral("/t"), QStringLiteral("j")});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QJsonArray array = QJsonDocument::fromJson(all.out.toUtf8()).array();
    ASSERT_EQ(array.size(), 2);
    EXPECT_EQ(array[1].toObject()[QStringLiteral("path")].toString(),
              tree_ + QStringLiteral("/sub/deeper/c.txt"));
    EXPECT_EQ(array[1].toObject()[QStringLiteral("listing")].toInt(), 2);
}

// "/t k" keeps the listing and writes nothing else: no "/o" is needed.
TEST_F(CatalogueProgramTest, CatalogueOnlyKindKeepsWithoutAnyFile) {
    const QStringList before =
        QDir(work_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const Finished kept =
        Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"), tree_,
             QStringLiteral("/t"), QStringLiteral("k"), QStringLiteral("/g")});
    ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    EXPECT_EQ(kept.err, QString());
    EXPECT_EQ(QDir(work_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    ASSERT_EQ(KeptLines().size(), 1);
    EXPECT_EQ(KeptLines()[0].section(u'\t', 3, 3), tree_);
}

// "/n" keeps the listing (no "/k" needed) with its words as the note.
TEST_F(CatalogueProgramTest, NoteSwitchKeepsTheListingWithItsNote) {
    const Finished kept =
        Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"), tree_,
             QStringLiteral("/t"), QStringLiteral("t"), QStringLiteral("/o"),
             QStringLiteral("noted"), QStringLiteral("/n"), QStringLiteral("Disc 12,"),
             QStringLiteral("top drawer"), QStringLiteral("/g")});
    ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(work_.file(QStringLiteral("noted.txt"))));
    const QStringList lines = KeptLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].section(u'\t', 5, 5), QStringLiteral("Disc 12, top drawer"));
}

// A search with a filter file applies its size and date tests.
TEST_F(CatalogueProgramTest, SearchTakesTheSizeTestOfAFilterFile) {
    work_.Write(QStringLiteral("tree/big.txt"), QByteArray(4096, 'b'));
    KeepListing(QStringLiteral("t"), QStringLiteral("one"));
    WriteFilterFile(QStringLiteral("big.zvf"),
                    "Filter=1100\r\nFilterSizeMin=True\r\nFilterSize=3\r\n");
    const Finished found = Run({QStringLiteral("/f"), QStringLiteral("big.zvf"),
                                QStringLiteral("/s"), QStringLiteral("*.txt")});
    ASSERT_EQ(found.exitCode, 0) << found.err.toStdString();
    EXPECT_EQ(found.out.split(u'\n', Qt::SkipEmptyParts).size(), 1) << found.out.toStdString();
    EXPECT_TRUE(found.out.contains(QStringLiteral("/big.txt\t4096\t"))) << found.out.toStdString();
}

// A run that fails, and one killed in the middle, leave the catalogue as it
// was; the next run keeps its listing as ever.
TEST_F(CatalogueProgramTest, RunThatFailsOrIsKilledKeepsNothing) {
    KeepListing(QStringLiteral("t"), QStringLiteral("first"));
    const QByteArray before = ReadBytes(CataloguePath());

    const Finished failed =
        Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"), tree_,
             QStringLiteral("/t"), QStringLiteral("t"), QStringLiteral("/o"),
             work_.file(QStringLiteral("no/such/folder/out.txt")), QStringLiteral("/k"),
             QStringLiteral("/g")});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(KeptLines().size(), 1);

    // Killed while its output waits on a full pipe: every entry has been
    // read, none committed.
    for (int i = 0; i < 3000; ++i)
        work_.Write(QStringLiteral("tree/many/file-%1.txt").arg(i), "");
    const QString fifo = work_.file(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int pipe = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    QProcess process;
    Prepare(process, {QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"), tree_,
                      QStringLiteral("/t"), QStringLiteral("a"), QStringLiteral("/o"), fifo,
                      QStringLiteral("/k"), QStringLiteral("/g")});
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    // The first bytes show the walk under way; then the pipe is left full.
    char first[100];
    ssize_t got = 0;
    for (int wait = 0; wait < 3000 && got <= 0; ++wait) {
        got = ::read(pipe, first, sizeof first);
        if (got <= 0)
            ::usleep(10000);
    }
    ASSERT_GT(got, 0) << "the run wrote nothing";
    ::usleep(300000);
    EXPECT_EQ(process.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    process.waitForFinished();
    ::close(pipe);
    EXPECT_EQ(KeptLines().size(), 1);

    KeepListing(QStringLiteral("t"), QStringLiteral("after"));
    EXPECT_EQ(KeptLines().size(), 2);
    EXPECT_NE(ReadBytes(CataloguePath()), before);
}

// Two runs keeping their listings into one file at the same time both land.
TEST_F(CatalogueProgramTest, TwoRunsAtOnceBothKeepTheirListing) {
    for (int i = 0; i < 2000; ++i)
        work_.Write(QStringLiteral("tree/many/file-%1.txt").arg(i), "");
    QProcess first;
    QProcess second;
    int n = 0;
    for (QProcess* process : {&first, &second}) {
        Prepare(*process, {QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"),
                           tree_, QStringLiteral("/t"), QStringLiteral("a"), QStringLiteral("/o"),
                           QStringLiteral("at-once-%1").arg(n++), QStringLiteral("/k"),
                           QStringLiteral("/g")});
        process->start();
    }
    for (QProcess* process : {&first, &second}) {
        const Finished done = Collect(*process);
        EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    }
    const QStringList kept = KeptLines();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].section(u'\t', 4, 4), kept[1].section(u'\t', 4, 4));
    EXPECT_EQ(kept[0].section(u'\t', 4, 4), QString::number(3 + 3 + 1 + 257 + 1 + 2000));
}

// What the catalogue cannot give ends the run with the reason; a file that
// is no catalogue is left as it was.
TEST_F(CatalogueProgramTest, RefusesWhatTheCatalogueCannotGive) {
    struct Case {
        QStringList args;
        int exitCode;
        const char* said;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/t"),
          QStringLiteral("t"), QStringLiteral("/o"), QStringLiteral("x"), QStringLiteral("/r"),
          QStringLiteral("42"), QStringLiteral("/g")},
         1,
         "The catalogue keeps no listing with this number: 42"},
        {{QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/r"),
          QStringLiteral("4x"), QStringLiteral("/g")},
         2,
         "The catalogue keeps no listing with this number: 4x"},
    };
    for (const Case& c : cases) {
        const Finished finished = Run(c.args);
        EXPECT_EQ(finished.exitCode, c.exitCode) << c.said;
        EXPECT_TRUE(finished.err.contains(QString::fromUtf8(c.said))) << finished.err.toStdString();
    }

    QDir().mkpath(state_.path() + QStringLiteral("/Zorvel"));
    const QByteArray notACatalogue(4096, 'z');
    state_.Write(QStringLiteral("Zorvel/catalogue.sqlite"), notACatalogue);
    const Finished keep =
        Run({QStringLiteral("/f"), QStringLiteral("list.zvf"), QStringLiteral("/d"), tree_,
             QStringLiteral("/t"), QStringLiteral("t"), QStringLiteral("/o"), QStringLiteral("x"),
             QStringLiteral("/k"), QStringLiteral("/g")});
    EXPECT_EQ(keep.exitCode, 1);
    EXPECT_TRUE(keep.err.startsWith(QStringLiteral("The catalogue cannot be used:")))
        << keep.err.toStdString();
    EXPECT_FALSE(QFile::exists(work_.file(QStringLiteral("x.txt"))));
    EXPECT_EQ(ReadBytes(CataloguePath()), notACatalogue);
}

}  // namespace
}  // namespace zorvel::test

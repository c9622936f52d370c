// SPDX-License-Identifier: GPL-3.0-or-later
// Runs with a checksum column on real folders: every file's checksum is
// what sha256sum prints, in every file format, at any number of threads;
// equal files are numbered as duplicates; a file that cannot be read has
// none and is named; Cancel in the middle of a large file stops within a
// block and keeps what was hashed before it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <atomic>

#include <gtest/gtest.h>

#include "run/run_listing.h"
#include "scan/hashing_sink.h"
#include "scan/scan_fixture.h"
#include "support/test_files.h"

namespace zorvel::test {
namespace {

// Each file as the writer got it: its path, checksum and duplicate mark.
class ChecksumSink final : public OutputSink {
  public:
    void BeginListing() override {}
    void WriteFolderBlock(const QString& folderPath, std::span<const FileRecord> entries,
                          std::span<const std::int32_t> order, const QString&) override {
        for (const std::int32_t index : order)
            Add(folderPath + u'/' + entries[index].Name, entries[index]);
        ++blocks;
    }
    void WriteFolderHeading(const QString& folderPath) override { lines.append(folderPath); }
    void WriteFileLine(const FileRecord& entry) override {
        Add(QString(2 * entry.Level, u' ') + entry.Name, entry);
    }
    void WriteDirectoryLine(std::int32_t) override {}
    void EndListing() override { lines.append(QStringLiteral("end")); }
    void CancelListing() override { lines.append(QStringLiteral("cancel")); }
    void AbandonListing() override { lines.append(QStringLiteral("abandon")); }
    const OutputStatus& Status() const override { return status; }

    void Add(const QString& name, const FileRecord& record) {
        const MoreFacts* facts = record.More.get();
        lines.append(name + u' ' + QString::fromLatin1(facts ? facts->checksum : QByteArray()) +
                     u' ' + QString::number(facts ? facts->duplicateGroup : 0));
    }

    QStringList lines;
    int blocks = 0;
    OutputStatus status;
};

// Asks for a Cancel once the hashing has got to a number of bytes.
class CancellingProgress final : public ProgressView {
  public:
    CancellingProgress(CancelToken& cancel, std::uint64_t at) : cancel_(cancel), at_(at) {}
    void ShowFolder(const QString&) override {}
    void SetProgress(std::int32_t) override {}
    void ProcessEvents() override {}
    void ShowHashing(const HashingProgress& hashing) override {
        last = hashing;
        if (hashing.hashed >= at_ && !cancel_.Requested()) {
            cancel_.Request();
            atRequest = hashing.hashed;
        }
    }
    HashingProgress last;
    std::uint64_t atRequest = 0;

  private:
    CancelToken& cancel_;
    std::uint64_t at_;
};

QString Sha256Sum(const QString& path) {
    QProcess tool;
    tool.start(QStringLiteral("sha256sum"), {path});
    tool.waitForFinished(60000);
    return QString::fromLatin1(tool.readAllStandardOutput().left(64));
}

struct ChecksumRun {
    explicit ChecksumRun(const QString& root) {
        scan.settings.Path = root;
        scan.settings.MoreColumns = {MoreColumn::Checksum};
    }
    RunResult Run(OutputSink& sink, ProgressView& progress) {
        return RunListing(ListingJob{scan.settings, scan.messages, scan.run, sink, progress,
                                     scan.cancel, scan.locale});
    }
    RunResult Run(OutputSink& sink) { return Run(sink, scan.progress); }
    ScanRig scan;
};

// a, b/twin-of-a: equal; two empty files (never duplicates); a link to a;
// a file of three blocks and a bit; a FIFO, which is not read.
class ChecksumTree : public ::testing::Test {
  protected:
    void SetUp() override {
        const TempFolder& files = files_;
        a = files.Write(QStringLiteral("tree/a.txt"), "same words\n");
        twin = files.Write(QStringLiteral("tree/b/twin.txt"), "same words\n");
        other = files.Write(QStringLiteral("tree/b/other.txt"), "other words\n");
        files.Write(QStringLiteral("tree/empty1"), {});
        files.Write(QStringLiteral("tree/b/empty2"), {});
        QByteArray large;
        while (large.size() < 3 * (1 << 20) + 77)
            large.append(QByteArray::number(large.size()) + '\n');
        big = files.Write(QStringLiteral("tree/b/c/large.bin"), large);
        root = files.file(QStringLiteral("tree"));
        ASSERT_EQ(symlink("a.txt", QFile::encodeName(root + QStringLiteral("/link")).constData()),
                  0);
        ASSERT_EQ(mkfifo(QFile::encodeName(root + QStringLiteral("/fifo")).constData(), 0600), 0);
    }

    TempFolder files_;
    QString root, a, twin, other, big;
};

TEST_F(ChecksumTree, ChecksumsAndDuplicatesAreTheSameAtAnyThreadCount) {
    const QString sumA = Sha256Sum(a);
    const QString sumOther = Sha256Sum(other);
    const QString sumBig = Sha256Sum(big);
    for (const ListFormat format :
         {ListFormat::IncludeSubdirectories, ListFormat::TreeStyle, ListFormat::FullPathList}) {
        QStringList alone;
        for (const int threads : {1, 2, 8}) {
            ChecksumRun run(root);
            run.scan.settings.Format = format;
            run.scan.settings.ReadThreads = threads;
            run.scan.settings.Attr[kAttrSystem] = AttrState::Either;
            ChecksumSink sink;
            const RunResult result = run.Run(sink);
            ASSERT_EQ(result.outcome, RunOutcome::Done);
            EXPECT_TRUE(result.unreadableFiles.empty());
            if (threads == 1)
                alone = sink.lines;
            else
                EXPECT_EQ(sink.lines, alone) << "format " << int(format) << ", " << threads;
        }
        const QString joined = alone.join(u'\n');
        // a, its twin and the link to it are one group, numbered 1 as the
        // first to come; the empty files and the FIFO carry nothing.
        EXPECT_TRUE(joined.contains(QStringLiteral("a.txt ") + sumA + QStringLiteral(" 1")))
            << joined.toStdString();
        EXPECT_TRUE(joined.contains(QStringLiteral("twin.txt ") + sumA + QStringLiteral(" 1")));
        EXPECT_TRUE(joined.contains(QStringLiteral("link ") + sumA + QStringLiteral(" 1")));
        EXPECT_TRUE(
            joined.contains(QStringLiteral("other.txt ") + sumOther + QStringLiteral(" 0")));
        EXPECT_TRUE(joined.contains(QStringLiteral("large.bin ") + sumBig + QStringLiteral(" 0")));
        EXPECT_TRUE(joined.contains(
            QStringLiteral("empty1 ") +
            QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 0")));
        EXPECT_TRUE(joined.contains(QStringLiteral("fifo  0")));
    }
}

TEST_F(ChecksumTree, EveryKindIsAvailable) {
    for (const auto& [kind, length] : {std::pair{ChecksumKind::Sha1, 40},
                                       {ChecksumKind::Md5, 32},
                                       {ChecksumKind::Blake2b256, 64},
                                       {ChecksumKind::Xxh3, 16}}) {
        ChecksumRun run(root);
        run.scan.settings.ChecksumKind = kind;
        ChecksumSink sink;
        ASSERT_EQ(run.Run(sink).outcome, RunOutcome::Done);
        for (const QString& line : sink.lines) {
            if (line.contains(QStringLiteral("a.txt"))) {
                EXPECT_EQ(line.section(u' ', 1, 1).size(), length) << line.toStdString();
            }
        }
    }
}

// Two listed folders are one listing: a file of the second equal to one of
// the first is its duplicate, and each folder's part keeps its place.
TEST_F(ChecksumTree, DuplicatesAreFoundAcrossListedFolders) {
    const TempFolder second;
    second.Write(QStringLiteral("copy.txt"), "same words\n");
    for (const ListFormat format : {ListFormat::IncludeSubdirectories, ListFormat::TreeStyle}) {
        ChecksumRun run(root);
        run.scan.settings.MorePaths = {second.path()};
        run.scan.settings.Format = format;
        ChecksumSink sink;
        ASSERT_EQ(run.Run(sink).outcome, RunOutcome::Done);
        const QString sumA = Sha256Sum(a);
        const QString joined = sink.lines.join(u'\n');
        EXPECT_TRUE(joined.contains(QStringLiteral("copy.txt ") + sumA + QStringLiteral(" 1")))
            << joined.toStdString();
        EXPECT_LT(joined.indexOf(QStringLiteral("a.txt ")),
                  joined.indexOf(QStringLiteral("copy.txt")));
    }
}

// The process's own memory file, at an address nothing is mapped at, fails
// to read for root and any other user alike.
TEST_F(ChecksumTree, AFileThatCannotBeReadHasNoChecksumAndIsNamed) {
    const QString bad = root + QStringLiteral("/unreadable");
    ASSERT_EQ(symlink("/proc/self/mem", QFile::encodeName(bad).constData()), 0);
    for (const int threads : {1, 4}) {
        ChecksumRun run(root);
        run.scan.settings.ReadThreads = threads;
        run.scan.settings.Format = ListFormat::NoSubdirectories;
        ChecksumSink sink;
        const RunResult result = run.Run(sink);
        ASSERT_EQ(result.outcome, RunOutcome::Done);
        EXPECT_EQ(result.unreadableFiles, std::vector<QString>{bad});
        EXPECT_TRUE(sink.lines.contains(bad + QStringLiteral("  0")))
            << sink.lines.join(u'\n').toStdString();
    }
}

// A sparse file of 4 GiB takes seconds to hash; the Cancel comes after
// 16 MiB of it. Each thread stops within the block it reads, and the
// listing keeps the folders whose files were all hashed before.
TEST(ChecksumCancelTest, CancelInALargeFileStopsWithinABlock) {
    const TempFolder files;
    files.Write(QStringLiteral("tree/a/small"), "small\n");
    const QString huge = files.Write(QStringLiteral("tree/b/huge"), {});
    ASSERT_TRUE(QFile::resize(huge, qint64{4} << 30));
    for (const int threads : {1, 4}) {
        ChecksumRun run(files.file(QStringLiteral("tree")));
        run.scan.settings.ReadThreads = threads;
        CancellingProgress progress(run.scan.cancel, std::uint64_t{16} << 20);
        ChecksumSink sink;
        const RunResult result = run.Run(sink, progress);
        EXPECT_EQ(result.outcome, RunOutcome::Cancelled);
        EXPECT_EQ(sink.lines.back(), QStringLiteral("cancel"));
        EXPECT_FALSE(sink.lines.join(u'\n').contains(QStringLiteral("huge")));
        EXPECT_TRUE(sink.lines.join(u'\n').contains(QStringLiteral("a/small ")));
        EXPECT_GE(progress.atRequest, std::uint64_t{16} << 20);
    }
}

// The hashing sink itself: after the stop, each thread reads at most the
// block it was in (and one it began as the flag was set).
TEST(ChecksumCancelTest, ThreadsStopWithinTheirBlock) {
    const TempFolder files;
    std::vector<QString> huge;
    for (int i = 0; i < 3; ++i) {
        huge.push_back(files.Write(QStringLiteral("huge%1").arg(i), {}));
        ASSERT_TRUE(QFile::resize(huge.back(), qint64{4} << 30));
    }
    ChecksumSink writer;
    CancelToken cancel;
    CancellingProgress progress(cancel, std::uint64_t{32} << 20);
    std::uint64_t atStop = 0;
    constexpr std::size_t kThreads = 3;
    HashingSink* sink = nullptr;
    HashingSink hashing(writer, ChecksumKind::Xxh3, kThreads, progress, [&] {
        if (!cancel.Requested())
            return HashingStop::None;
        atStop = sink->BytesHashed();
        return HashingStop::Cancel;
    });
    sink = &hashing;
    hashing.BeginListing();
    std::vector<FileRecord> records(3);
    for (int i = 0; i < 3; ++i) {
        records[i].Name = QStringLiteral("huge%1").arg(i);
        records[i].Bytes = std::uint64_t{4} << 30;
    }
    hashing.HandOverFolderBlock(files.path(), std::move(records), {0, 1, 2}, {});
    EXPECT_FALSE(hashing.Finish());
    hashing.CancelListing();
    EXPECT_GT(atStop, 0u);
    // A thread ends the block it reads, and one that looked at the stop flag
    // just before it was set reads one more.
    EXPECT_LE(hashing.BytesHashed(), atStop + 2 * kThreads * kHashBlockBytes);
    EXPECT_EQ(writer.lines, QStringList{QStringLiteral("cancel")});
}

}  // namespace
}  // namespace zorvel::test

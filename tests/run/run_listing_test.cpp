// SPDX-License-Identifier: GPL-3.0-or-later
// The run driver on real folders: what each format sends to the output, the
// level limit of the directory view, cancelling, and what a run leaves for
// the next one.

#include "run/run_listing.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <new>
#include <system_error>

#include "scan/prefetching_directory_reader.h"

#include "settings/message_ids.h"

#include "scan/scan_fixture.h"

namespace zorvel::test {
namespace {

// Runs RunListing over small folder trees in temporary storage and checks what reaches the writer,
// how the run ends and what it leaves in the shared state. RunRig keeps one set of settings,
// messages, run data, progress and cancel flag, so a test sets its format and limits first and
// then calls Run, which writes to the recording sink, or RunWith, which takes a sink of the test's
// own. A second run on the same rig meets all that the first one left behind, which is how the
// tests about repeated runs work; they assign a new RecordingSink in between to see only the later
// calls. FailingSink reports an error through its status and ExhaustedSink throws, and both must
// lead to a failed outcome with a cancelled listing.
struct RunRig {
    explicit RunRig(const QString& root) { scan.settings.Path = root; }

    RunOutcome Run() { return RunWith(scan.sink).outcome; }

    RunResult RunWith(OutputSink& sink) {
        return RunListing(ListingJob{scan.settings, scan.messages, scan.run, sink, scan.progress,
                                     scan.cancel, scan.locale});
    }

    ScanRig scan;
};

// root/a.txt, root/one/b.txt, root/one/two/c.txt, root/one/two/three/d.txt
class ThreeLevels : public ::testing::Test {
  protected:
    // The sizes 1, 2, 3 and 4 add up to the 10 bytes that the totals below expect, so a file
    // missed or counted twice changes the sum.
    void SetUp() override {
        tree.File(QStringLiteral("a.txt"), 1);
        tree.File(QStringLiteral("one/b.txt"), 2);
        tree.File(QStringLiteral("one/two/c.txt"), 3);
        tree.File(QStringLiteral("one/two/three/d.txt"), 4);
    }
    Tree tree;
};

TEST_F(ThreeLevels, EachFormatSendsItsSequence) {
    const QString root = tree.root();
    // The expected calls fix the order of the walk as well as its content. In the tree style a
    // folder's files come before its subfolders, and the line for a subfolder is followed at once
    // by what it holds: "line one" and then "line b.txt".
    struct Case {
        ListFormat format;
        QStringList calls;
    } const cases[] = {
        {ListFormat::NoSubdirectories, {"begin", "block " + root, "end"}},
        {ListFormat::IncludeSubdirectories,
         {"begin", "block " + root, "block " + root + "/one", "block " + root + "/one/two",
          "block " + root + "/one/two/three", "end"}},
        {ListFormat::TreeStyle,
         {"begin", "heading " + root, "line a.txt", "line one", "line b.txt", "line two",
          "line c.txt", "line three", "line d.txt", "end"}},
        {ListFormat::DirectoryView, {"begin", "row 0", "row 1", "row 2", "row 3", "end"}},
    };
    for (const Case& c : cases) {
        // A new rig for each format keeps the calls and totals of one case out of the next.
        RunRig rig(root);
        rig.scan.UseFormat(c.format);
        EXPECT_EQ(rig.Run(), RunOutcome::Done);
        EXPECT_EQ(rig.scan.sink.calls, c.calls) << static_cast<int>(c.format);
        // The folder records must be gone after a run in every format, not just in the directory
        // view, whose rows are written from them by index.
        EXPECT_TRUE(rig.scan.run.DirRecords.empty());
    }
}

TEST_F(ThreeLevels, DirectoryViewWritesOnlyRowsWithinTheLevelButCountsAll) {
    RunRig rig(tree.root());
    rig.scan.UseFormat(ListFormat::DirectoryView);
    // The start folder is level 0, so a limit of 2 lets through root, one and two as rows 0 to 2
    // and drops row 3, the folder three.
    rig.scan.settings.SubLevel = 2;
    rig.Run();
    EXPECT_EQ(rig.scan.sink.calls, (QStringList{"begin", "row 0", "row 1", "row 2", "end"}));
    // Every folder counts, the listed one included.
    EXPECT_EQ(rig.scan.run.Totals, (RunTotals{10, 4, 4}));
}

// A negative level lists the start folder alone in every view.
TEST_F(ThreeLevels, ANegativeLevelListsTheStartFolderAlone) {
    RunRig rig(tree.root());
    rig.scan.settings.SubLevel = -1;
    rig.scan.UseFormat(ListFormat::DirectoryView);
    rig.Run();
    EXPECT_EQ(rig.scan.sink.calls, (QStringList{"begin", "row 0", "end"}));

    // Without a new sink the directory view's calls would still stand in front of those of the
    // next run.
    rig.scan.sink = RecordingSink();
    rig.scan.UseFormat(ListFormat::IncludeSubdirectories);
    rig.Run();
    // Only the block calls matter here, so the begin and end calls are filtered out before
    // comparing.
    const QStringList blocks =
        rig.scan.sink.calls.filter(QRegularExpression(QStringLiteral("^block ")));
    EXPECT_EQ(blocks, QStringList{QStringLiteral("block ") + tree.root()});
}

TEST_F(ThreeLevels, CancelEndsWithCancelListingAndTheNextRunStartsAfresh) {
    RunRig rig(tree.root());
    // The request comes while the walk is under way, so the writer has already begun and must be
    // told to cancel.
    rig.scan.CancelAtEventRound(2);
    EXPECT_EQ(rig.Run(), RunOutcome::Cancelled);
    EXPECT_EQ(rig.scan.sink.calls.last(), QStringLiteral("cancel"));
    EXPECT_FALSE(rig.scan.sink.calls.contains(QStringLiteral("end")));

    // The hook has to go, or it could cancel the second run as well. The cancel flag itself is
    // left alone on purpose: the run has to clear the old request, or it would end as cancelled
    // again.
    rig.scan.progress.onEvents = nullptr;
    rig.scan.sink = RecordingSink();
    EXPECT_EQ(rig.Run(), RunOutcome::Done);
    EXPECT_FALSE(rig.scan.cancel.Requested());
    // Four files and three folder entries in four listed folders.
    EXPECT_EQ(rig.scan.run.Totals, (RunTotals{10, 7, 4}));
    EXPECT_EQ(rig.scan.sink.calls.last(), QStringLiteral("end"));
}

TEST_F(ThreeLevels, ACancelAsSoonAsTheProgressShowsIsNotLost) {
    RunRig rig(tree.root());
    // The first event round is the earliest point at which a request can come in through this
    // hook. A run that cleared the flag after that round, and not before it, would drop the
    // request and end as done.
    rig.scan.CancelAtEventRound(1);
    EXPECT_EQ(rig.Run(), RunOutcome::Cancelled);
    EXPECT_EQ(rig.scan.sink.calls.last(), QStringLiteral("cancel"));
}

// A signal that comes during the walk: Ctrl+C is the user's Cancel, which
// keeps what was written; SIGTERM and SIGHUP fail the run, which drops it.
TEST_F(ThreeLevels, SignalsEndTheRunAsCancelOrAsFailure) {
    const struct {
        int signal;
        RunOutcome outcome;
        const char* ending;
        const char* name;
    } cases[] = {
        {SIGINT, RunOutcome::Cancelled, "cancel", ""},
        {SIGTERM, RunOutcome::Failed, "abandon", " SIGTERM"},
        {SIGHUP, RunOutcome::Failed, "abandon", " SIGHUP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        RunRig rig(tree.root());
        RunSignals signals;
        rig.scan.progress.onEvents = [&](int round) {
            if (round == 2)
                ::raise(c.signal);
            signals.Poll(rig.scan.cancel);
        };
        ListingJob job{rig.scan.settings, rig.scan.messages, rig.scan.run,   rig.scan.sink,
                       rig.scan.progress, rig.scan.cancel,   rig.scan.locale};
        job.signals = &signals;
        const RunResult result = RunListing(job);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(rig.scan.sink.calls.last(), QString::fromLatin1(c.ending));
        EXPECT_FALSE(rig.scan.sink.calls.contains(QStringLiteral("end")));
        const QString failure =
            c.outcome == RunOutcome::Failed
                ? rig.scan.messages.msg(kMsgEndedBySignal) + QString::fromLatin1(c.name)
                : QString();
        EXPECT_EQ(result.failure, failure);
    }
}

TEST_F(ThreeLevels, TheNameFilterOfEachRunIsItsOwn) {
    RunRig rig(tree.root());
    rig.scan.UseFormat(ListFormat::NoSubdirectories);
    // This pattern matches none of the files. If the second run added to the patterns and did not
    // replace them, NamePatterns would hold both "*.doc" and "a.*" at the end.
    rig.scan.settings.FilterName = QStringLiteral("*.doc");
    rig.Run();
    rig.scan.settings.FilterName = QStringLiteral("a.*");
    rig.scan.sink = RecordingSink();
    rig.Run();
    ASSERT_EQ(rig.scan.sink.blocks.size(), 1u);
    EXPECT_EQ(rig.scan.sink.blocks[0].names, QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(rig.scan.run.NamePatterns, QStringList{QStringLiteral("a.*")});
}

TEST(RunListingTest, DatePatternFollowsTheSettingAndKeepsItForOtherValues) {
    Tree tree;
    RunRig rig(tree.root());
    rig.scan.settings.DateFormat = 0;
    rig.Run();
    EXPECT_EQ(rig.scan.run.DatePattern, QStringLiteral("dd/mm/yy"));
    // The value 9 selects no pattern of its own, so the one that the first run stored for 0 stays
    // in the run data. This works only because both runs share the same rig.
    rig.scan.settings.DateFormat = 9;
    rig.Run();
    EXPECT_EQ(rig.scan.run.DatePattern, QStringLiteral("dd/mm/yy"));
}

// A writer whose output fails: at BeginListing, or at its failAt-th write.
class FailingSink final : public OutputSink {
  public:
    explicit FailingSink(int failAt = 0) : failAt_(failAt) {
        if (failAt_ == 0)
            reason_ = QStringLiteral("cannot write");
    }
    void BeginListing() override {
        if (failAt_ == 0)
            status_.Fail(reason_);
    }
    void WriteFolderBlock(const QString&, std::span<const FileRecord>,
                          std::span<const std::int32_t>, const QString&) override {
        Write();
    }
    void WriteFolderHeading(const QString&) override { Write(); }
    void WriteFileLine(const FileRecord&) override { Write(); }
    void WriteDirectoryLine(std::int32_t) override { Write(); }
    void EndListing() override { ended = true; }
    void CancelListing() override { cancelled = true; }
    void AbandonListing() override { abandoned = true; }
    const OutputStatus& Status() const override { return status_; }

    int writes = 0;
    bool ended = false;
    bool cancelled = false;
    bool abandoned = false;

  private:
    // The failing write is counted too: with failAt 2, writes is 2 when the status turns bad, and
    // any later write would raise it to 3.
    void Write() {
        if (++writes == failAt_)
            status_.Fail(QStringLiteral("disk full"));
    }

    int failAt_;
    QString reason_;
    OutputStatus status_;
};

TEST(RunListingTest, AnOutputThatCannotBeOpenedFailsTheRun) {
    Tree tree;
    tree.File(QStringLiteral("a.txt"));
    RunRig rig(tree.root());
    FailingSink sink;
    const RunResult result = rig.RunWith(sink);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_EQ(result.failure, QStringLiteral("cannot write"));
    EXPECT_EQ(sink.writes, 0);
    EXPECT_TRUE(sink.abandoned);
    EXPECT_FALSE(sink.cancelled);
    EXPECT_FALSE(sink.ended);
    EXPECT_TRUE(rig.scan.progress.folders.isEmpty());
}

// An output that fails on the way stops the walk at its next check, and the
// run ends as failed with the writer's reason, not as done or cancelled.
TEST(RunListingTest, AnOutputThatFailsOnTheWayStopsTheWalkAndFailsTheRun) {
    // root/a.txt and three subfolders of one file each.
    Tree tree;
    tree.File(QStringLiteral("a.txt"));
    for (const char* folder : {"s1", "s2", "s3"})
        tree.File(QString::fromLatin1(folder) + QStringLiteral("/x.txt"));
    const struct {
        ListFormat format;
        int writesAfterFailure;
        qsizetype foldersEntered;
    } cases[] = {
        // The second block, of s1: s2 and s3 are never entered.
        {ListFormat::IncludeSubdirectories, 2, 2},
        // The whole tree is read first; the rows stop after the second.
        {ListFormat::DirectoryView, 2, 4},
    };
    for (const auto& c : cases) {
        RunRig rig(tree.root());
        rig.scan.UseFormat(c.format);
        FailingSink sink(2);
        const RunResult result = rig.RunWith(sink);
        EXPECT_EQ(result.outcome, RunOutcome::Failed);
        EXPECT_EQ(result.failure, QStringLiteral("disk full"));
        EXPECT_EQ(sink.writes, c.writesAfterFailure) << static_cast<int>(c.format);
        EXPECT_EQ(rig.scan.progress.folders.size(), c.foldersEntered) << static_cast<int>(c.format);
        EXPECT_TRUE(sink.abandoned);
        EXPECT_FALSE(sink.cancelled);
        EXPECT_FALSE(sink.ended);
        EXPECT_FALSE(rig.scan.cancel.Requested());
    }
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// A writer that runs out of memory at its second write.
class ExhaustedSink final : public OutputSink {
  public:
    void BeginListing() override {}
    void WriteFolderBlock(const QString&, std::span<const FileRecord>,
                          std::span<const std::int32_t>, const QString&) override {
        Write();
    }
    void WriteFolderHeading(const QString&) override { Write(); }
    void WriteFileLine(const FileRecord&) override { Write(); }
    void WriteDirectoryLine(std::int32_t) override { Write(); }
    void EndListing() override { ended = true; }
    void CancelListing() override { cancelled = true; }
    void AbandonListing() override { abandoned = true; }
    const OutputStatus& Status() const override { return status_; }

    bool ended = false;
    bool cancelled = false;
    bool abandoned = false;

  private:
    void Write() {
        if (++writes_ == 2 && !never)
            throw std::bad_alloc();
    }

  public:
    bool never = false;  // a writer that never runs out

  private:
    int writes_ = 0;
    OutputStatus status_;
};

// Memory that runs out during a run fails it with a message, in every
// format; the listing is dropped, never ended, and the program goes on.
TEST(RunListingTest, MemoryThatRunsOutFailsTheRunWithAMessage) {
    Tree tree;
    tree.File(QStringLiteral("a.txt"));
    tree.File(QStringLiteral("s1/x.txt"));
    tree.File(QStringLiteral("s2/y.txt"));
    for (const ListFormat format : {ListFormat::IncludeSubdirectories, ListFormat::TreeStyle,
                                    ListFormat::DirectoryView, ListFormat::FullPathList}) {
        RunRig rig(tree.root());
        rig.scan.UseFormat(format);
        ExhaustedSink sink;
        const RunResult result = rig.RunWith(sink);
        EXPECT_EQ(result.outcome, RunOutcome::Failed) << static_cast<int>(format);
        EXPECT_EQ(result.failure, rig.scan.messages.msg(kMsgOutOfMemory));
        EXPECT_TRUE(sink.abandoned);
        EXPECT_FALSE(sink.cancelled);
        EXPECT_FALSE(sink.ended);
        EXPECT_TRUE(rig.scan.run.DirRecords.empty());
    }
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// A reading thread that fails (no memory, a system error) fails the run on
// the walk's thread as the walk's own failure would: the listing is dropped
// with the program's message or the system's words, and nothing aborts.
// That holds also when the walk, faster than the workers, read the folders
// itself and met no failure on its way. A run in which no worker came to
// read at all is run again, so that the failure is always met.
TEST(RunListingTest, AReadingThreadThatFailsFailsTheRunCleanly) {
    Tree tree;
    for (int i = 0; i < 60; ++i)
        tree.File(QStringLiteral("s%1/deeper/x.txt").arg(i));
    const struct {
        const char* what;
        std::function<void()> fail;
        QString reason;
    } cases[] = {
        {"no memory", [] { throw std::bad_alloc(); }, {}},
        {"a system error", [] { throw std::system_error(EMFILE, std::generic_category()); },
         QString::fromLocal8Bit(std::generic_category().message(EMFILE))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> failed{false};
        for (int attempt = 0; attempt < 200 && !failed.load(); ++attempt) {
            RunRig rig(tree.root());
            rig.scan.UseFormat(ListFormat::IncludeSubdirectories);
            ReadAheadLimits limits;
            limits.beforeReading = [&](const QByteArray&) {
                failed.store(true);
                c.fail();
            };
            PrefetchingDirectoryReader reader(4, limits);
            ExhaustedSink sink;
            sink.never = true;
            const RunResult result =
                RunListing(ListingJob{rig.scan.settings, rig.scan.messages, rig.scan.run, sink,
                                      rig.scan.progress, rig.scan.cancel, rig.scan.locale},
                           reader);
            if (!failed.load()) {
                EXPECT_EQ(result.outcome, RunOutcome::Done);
                continue;
            }
            EXPECT_EQ(result.outcome, RunOutcome::Failed);
            EXPECT_EQ(result.failure,
                      c.reason.isEmpty() ? rig.scan.messages.msg(kMsgOutOfMemory) : c.reason);
            EXPECT_TRUE(sink.abandoned);
            EXPECT_FALSE(sink.cancelled);
            EXPECT_FALSE(sink.ended);
        }
        EXPECT_TRUE(failed.load()) << "no worker read a folder in 200 runs";
    }
}

// 20 folders of 10 folders of two files: each folder's share of the bar
// used to round to nothing, and the bar sat at 0 % for the whole run.
TEST(RunListingProgressTest, TheBarMovesWithEveryFolderOfAWideTree) {
    Tree tree;
    for (int outer = 0; outer < 20; ++outer) {
        for (int inner = 0; inner < 10; ++inner) {
            const QString folder = QStringLiteral("o%1/i%2/").arg(outer).arg(inner);
            tree.File(folder + QStringLiteral("a.txt"), 1);
            tree.File(folder + QStringLiteral("b.txt"), 1);
        }
    }
    for (const ListFormat format : {ListFormat::IncludeSubdirectories, ListFormat::TreeStyle,
                                    ListFormat::DirectoryView, ListFormat::FullPathList}) {
        SCOPED_TRACE(static_cast<int>(format));
        RunRig rig(tree.root());
        rig.scan.UseFormat(format);
        ASSERT_EQ(rig.Run(), RunOutcome::Done);
        const std::vector<std::int32_t>& shares = rig.scan.progress.shares;
        ASSERT_EQ(shares.size(), 200u);
        std::int64_t sum = 0;
        for (std::size_t n = 0; n < shares.size(); ++n) {
            EXPECT_GT(shares[n], 0) << "folder " << n;
            sum += shares[n];
            // Halfway through the folders, halfway along the bar.
            if (n + 1 == shares.size() / 2) {
                EXPECT_EQ(sum * 100 / kProgressUnits, 50);
            }
        }
        EXPECT_EQ(sum, kProgressUnits);
    }
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// A folder of many files and no subfolders moved the bar once, at its end;
// its entries now move it while they are read. The shares the walk adds
// stay what they were, with subfolders or without.
TEST(RunListingProgressTest, TheEntriesOfALargeFolderMoveTheBar) {
    const std::size_t files = 4 * kEntriesPerProgressStep;
    for (const int subfolders : {0, 2}) {
        Tree tree;
        for (std::size_t n = 0; n < files; ++n)
            tree.File(QStringLiteral("f%1.txt").arg(n), 1);
        for (int n = 0; n < subfolders; ++n)
            tree.File(QStringLiteral("sub%1/a.txt").arg(n), 1);
        for (const ListFormat format : {ListFormat::IncludeSubdirectories, ListFormat::TreeStyle,
                                        ListFormat::DirectoryView, ListFormat::FullPathList}) {
            SCOPED_TRACE(std::to_string(subfolders) + " subfolders, format " +
                         std::to_string(static_cast<int>(format)));
            RunRig rig(tree.root());
            rig.scan.UseFormat(format);
            rig.scan.settings.ReadThreads = 4;
            ASSERT_EQ(rig.Run(), RunOutcome::Done);
            const RecordingProgress& progress = rig.scan.progress;
            const std::vector<std::int32_t> added =
                subfolders == 0 ? std::vector{kProgressUnits}
                                : std::vector{kProgressUnits / 2, kProgressUnits / 2};
            EXPECT_EQ(progress.shares, added);
            ASSERT_GE(progress.withinFolder.size(), 3u);
            EXPECT_TRUE(std::is_sorted(progress.withinFolder.begin(), progress.withinFolder.end()));
            EXPECT_LE(progress.withinFolder.back(), kProgressUnits);
            if (subfolders == 0) {
                // A quarter of the entries read, a quarter of the bar.
                EXPECT_NEAR(std::int64_t{progress.withinFolder.front()} * 100 / kProgressUnits, 25,
                            1);
            }
        }
    }
}

// What a window or terminal shows: the units added, or further while a
// folder is read, and never back.
TEST(RunListingProgressTest, TheBarShownNeverMovesBack) {
    struct Step {
        bool within;
        std::int32_t percent;
        std::int64_t shown;
    };
    const std::vector<Step> steps = {
        {true, 30, 30},   // a folder's entries read so far
        {false, 10, 30},  // its first subfolder done: the bar waits
        {true, 5, 30},    // the next folder's entries, still behind
        {false, 40, 50},  // added units pass the bar
        {true, 80, 100},  // never past the end
        {false, 70, 100},
    };
    BarUnits bar;
    for (const Step& step : steps) {
        const auto units =
            static_cast<std::int32_t>(std::int64_t{kProgressUnits} * step.percent / 100);
        if (step.within)
            bar.ShowWithinFolder(units);
        else
            bar.Add(units);
        EXPECT_EQ(bar.Shown(100), step.shown) << step.within << ' ' << step.percent;
    }
    bar.Reset();
    EXPECT_EQ(bar.Shown(100), 0);
}

}  // namespace
}  // namespace zorvel::test

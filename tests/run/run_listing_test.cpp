// The run driver on real folders: what each format sends to the output, the
// level limit of the directory view, cancelling, and what a run leaves for
// the next one.

#include "run/run_listing.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "scan/scan_fixture.h"

namespace zorvel::test {
namespace {

struct RunRig {
    explicit RunRig(const QString& root) { scan.settings.Path = root; }

    RunOutcome Run() {
        return RunListing(ListingJob{scan.settings, scan.messages, scan.run, scan.sink,
                                     scan.progress, scan.locale});
    }

    ScanRig scan;
};

// root/a.txt, root/one/b.txt, root/one/two/c.txt, root/one/two/three/d.txt
class ThreeLevels : public ::testing::Test {
  protected:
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
        RunRig rig(root);
        rig.scan.UseFormat(c.format);
        EXPECT_EQ(rig.Run(), RunOutcome::Done);
        EXPECT_EQ(rig.scan.sink.calls, c.calls) << static_cast<int>(c.format);
        EXPECT_TRUE(rig.scan.run.TreeRecords.empty());
        EXPECT_TRUE(rig.scan.run.DirRecords.empty());
    }
}

TEST_F(ThreeLevels, DirectoryViewWritesOnlyRowsWithinTheLevelButCountsAll) {
    RunRig rig(tree.root());
    rig.scan.UseFormat(ListFormat::DirectoryView);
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

    rig.scan.sink = RecordingSink();
    rig.scan.UseFormat(ListFormat::IncludeSubdirectories);
    rig.Run();
    const QStringList blocks =
        rig.scan.sink.calls.filter(QRegularExpression(QStringLiteral("^block ")));
    EXPECT_EQ(blocks, QStringList{QStringLiteral("block ") + tree.root()});
}

TEST_F(ThreeLevels, CancelEndsWithCancelListingAndTheNextRunStartsAfresh) {
    RunRig rig(tree.root());
    rig.scan.CancelAtEventRound(2);
    EXPECT_EQ(rig.Run(), RunOutcome::Cancelled);
    EXPECT_EQ(rig.scan.sink.calls.last(), QStringLiteral("cancel"));
    EXPECT_FALSE(rig.scan.sink.calls.contains(QStringLiteral("end")));

    rig.scan.progress.onEvents = nullptr;
    rig.scan.sink = RecordingSink();
    EXPECT_EQ(rig.Run(), RunOutcome::Done);
    EXPECT_FALSE(rig.scan.run.CancelRequested);
    // Four files and three folder entries in four listed folders.
    EXPECT_EQ(rig.scan.run.Totals, (RunTotals{10, 7, 4}));
    EXPECT_EQ(rig.scan.sink.calls.last(), QStringLiteral("end"));
}

TEST_F(ThreeLevels, TheNameFilterOfEachRunIsItsOwn) {
    RunRig rig(tree.root());
    rig.scan.UseFormat(ListFormat::NoSubdirectories);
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
    rig.scan.settings.DateFormat = 9;
    rig.Run();
    EXPECT_EQ(rig.scan.run.DatePattern, QStringLiteral("dd/mm/yy"));
}

// A writer that cannot open its output: the run stops before any folder
// is read and says so.
class FailingSink final : public OutputSink {
  public:
    explicit FailingSink(RunState& run) : run_(run) {}
    void BeginListing() override {
        run_.OutputError = QStringLiteral("cannot write");
        run_.CancelRequested = true;
    }
    void WriteFolderBlock(const QString&, std::span<const FileRecord>,
                          std::span<const std::int32_t>, const QString&) override {
        ++writes;
    }
    void WriteFolderHeading(const QString&) override { ++writes; }
    void WriteFileLine(const FileRecord&) override { ++writes; }
    void WriteDirectoryLine(std::int32_t) override { ++writes; }
    void EndListing() override { ended = true; }
    void CancelListing() override { cancelled = true; }

    int writes = 0;
    bool ended = false;
    bool cancelled = false;

  private:
    RunState& run_;
};

TEST(RunListingTest, AnOutputThatCannotBeOpenedFailsTheRun) {
    Tree tree;
    tree.File(QStringLiteral("a.txt"));
    ScanRig scan;
    scan.settings.Path = tree.root();
    FailingSink sink(scan.run);
    const RunOutcome outcome = RunListing(
        ListingJob{scan.settings, scan.messages, scan.run, sink, scan.progress, scan.locale});
    EXPECT_EQ(outcome, RunOutcome::Failed);
    EXPECT_EQ(sink.writes, 0);
    EXPECT_TRUE(sink.cancelled);
    EXPECT_FALSE(sink.ended);
    EXPECT_TRUE(scan.progress.folders.isEmpty());
}

}  // namespace
}  // namespace zorvel::test

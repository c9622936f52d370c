// SPDX-License-Identifier: GPL-3.0-or-later
// The file walk and the directory-view tree: blocks, order, summaries, tree
// lines, totals, progress shares and cancelling. Trees in memory where only
// the walk's own logic is checked; real folders for what the file system
// gives (the order it returns names in, the facts of an entry, a missing
// folder).

#include "scan/scanner.h"

#include <gtest/gtest.h>

#include <limits>

#include "scan_fixture.h"
#include "support/qt_printers.h"

namespace zorvel::test {
namespace {

using Names = QStringList;

// The share a folder hands to each of its subfolders. Every one gets the same rounded figure, so a
// division can lose or gain units: 100 over three is 33 each, which is why some walks below end at
// 99 and not 100.
TEST(SubfolderShareTest, DividesAndRoundsHalvesToEven) {
    struct Case {
        std::int32_t share, count, expected;
    };
    // Exact halves go to the even neighbour: 100 / 8 = 12.5 gives 12 and 100 / 40 = 2.5 gives 2,
    // while 7 / 2 = 3.5 gives 4. A count of 0 returns the share undivided, so no division by zero
    // may happen.
    const Case cases[] = {{100, 3, 33}, {100, 8, 12},  {100, 40, 2},  {100, 24, 4}, {5, 2, 2},
                          {7, 2, 4},    {100, 1, 100}, {100, 0, 100}, {0, 3, 0},    {1, 3, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SubfolderShare(c.share, c.count), c.expected) << c.share << " / " << c.count;
    }
}

// Six folders and four files in the listed folder: one block of ten.
TEST(ScanFolderTest, NoSubdirectoriesGivesOneSortedBlockWithSummary) {
    Tree tree;
    for (const char* name : {"Beta", "alpha", "Gamma", "delta", "Eps", "zeta"}) {
        tree.Folder(QString::fromLatin1(name));
    }
    // Lies below the listed folder, so its 5 bytes must stay out of the sums: 100 + 200 + 300 +
    // 9399 = 9999.
    tree.File(QStringLiteral("Beta/inside.txt"), 5);
    tree.File(QStringLiteral("b.txt"), 100);
    tree.File(QStringLiteral("A.txt"), 200);
    tree.File(QStringLiteral("notes"), 300);
    tree.File(QStringLiteral("c.doc"), 9399);
    ScanRig rig;
    rig.UseFormat(ListFormat::NoSubdirectories);
    // Zero means no level limit in the formats that descend, so here it is the format alone that
    // keeps the walk in the listed folder.
    rig.settings.SubLevel = 0;

    // The result is not a success flag: it is false here although a full block was listed. Among
    // these runs it is true for the tree style that wrote lines.
    EXPECT_FALSE(rig.Walk(tree.root()));

    ASSERT_EQ(rig.sink.blocks.size(), 1u);
    const RecordedBlock& block = rig.sink.blocks[0];
    EXPECT_EQ(block.path, tree.root());
    // Folders come before files, and each group is sorted without regard to case, or "alpha" would
    // follow "Zeta"-style capitals such as "Beta".
    EXPECT_EQ(block.names, (Names{"alpha", "Beta", "delta", "Eps", "Gamma", "zeta", "A.txt",
                                  "b.txt", "c.doc", "notes"}));
    EXPECT_EQ(block.summary, QStringLiteral("10 files, 9,999 b "));
    // Bytes, files, folders. The file count is the number of listed entries, so the six folders
    // are in the 10; the folder count is the one folder whose block was listed.
    EXPECT_EQ(rig.run.Totals, (RunTotals{9999, 10, 1}));
    EXPECT_EQ(rig.progress.shares, std::vector<std::int32_t>{100});
    EXPECT_EQ(rig.progress.folders, Names{tree.root()});
}

TEST(ScanFolderTest, RecordTextsDescribeTheEntry) {
    ScopedTimeZone zone("Europe/Berlin");
    Tree tree;
    tree.Folder(QStringLiteral("sub"));
    // A new folder carries the present time, so it is set by hand to match the fixed date in the
    // table.
    Tree::SetTime(tree.Path(QStringLiteral("sub")), kSummerNoon);
    tree.File(QStringLiteral("Summer.TXT"), 76800, kSummerNoon);
    tree.File(QStringLiteral("winter.txt"), 1, 979560000);  // 2001-01-15 12:00 UTC
    tree.File(QStringLiteral(".hidden"), 0);
    const QString readOnly = tree.File(QStringLiteral("locked.txt"), 10);
    // Comes after File, which opens the file for writing to give it its size; a read-only mode set
    // earlier could make that open fail.
    chmod(QFile::encodeName(readOnly).constData(), 0444);
    ScanRig rig;
    rig.UseFormat(ListFormat::NoSubdirectories);
    rig.settings.DateFormat = 3;
    // The rig worked out its date pattern from the default settings when it was constructed, so
    // changing DateFormat alone would leave the old pattern in the run.
    rig.run.DatePattern = *DatePatternFor(3);
    rig.settings.FShow = {true, true, true, true, true};

    rig.Walk(tree.root());

    struct Expected {
        const char* name;
        const char* shortName;
        const char* size;
        const char* date;
        const char* attributes;
    };
    // In listing order. Noon UTC reads 14:00 in Berlin's summer time and 13:00 in winter. 76800
    // bytes are 75 * 1024, hence "75 kb". Only "Summer.TXT" differs from its ShortName, which is
    // lower case. The attribute text has fixed columns, so a letter's position counts as well as
    // the letter.
    const Expected expected[] = {
        {"sub", "sub", "<DIR>   ", "15/07/2001 14:00", "d    "},
        {".hidden", ".hidden", "0 b ", "15/07/2001 14:00", "    h"},
        {"locked.txt", "locked.txt", "10 b ", "15/07/2001 14:00", "  r  "},
        {"Summer.TXT", "summer.txt", "75 kb", "15/07/2001 14:00", "     "},
        {"winter.txt", "winter.txt", "1 b ", "15/01/2001 13:00", "     "},
    };
    // Stops the test on a wrong count, because the loop indexes the records by the table's length.
    ASSERT_EQ(rig.sink.records.size(), std::size(expected));
    const RecordTexts texts(rig.messages, rig.locale, rig.run.DatePattern);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const FileRecord& record = rig.sink.records[i];
        EXPECT_EQ(record.Name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(record.ShortName, QString::fromUtf8(expected[i].shortName));
        EXPECT_EQ(texts.Size(record), QString::fromUtf8(expected[i].size));
        EXPECT_EQ(texts.Date(record), QString::fromUtf8(expected[i].date));
        EXPECT_EQ(RecordTexts::Attributes(record), QString::fromUtf8(expected[i].attributes));
        EXPECT_EQ(record.Level, 0);
    }
}

// Folder entries that fail the name filter are not listed, but every
// subfolder is walked and handed over, empty or not.
TEST(ScanFolderTest, IncludeSubdirectoriesWalksEverySubfolderInNameOrder) {
    // The format is left at its default, and the expected blocks rely on that default descending
    // into subfolders with no limit reached at two levels.
    MemoryTree tree;
    tree.File(QStringLiteral("top.txt"), 10);
    tree.File(QStringLiteral("docs/a.txt"), 20);
    tree.File(QStringLiteral("docs/deeper/b.txt"), 30);
    tree.Folder(QStringLiteral("Empty"));
    tree.File(QStringLiteral("other/x.doc"), 40);
    ScanRig rig;
    rig.settings.FilterName = QStringLiteral("*.txt");

    rig.Walk(tree);

    // Depth first: docs/deeper follows docs at once, before its parent's next sibling. Case is
    // ignored, so Empty sorts between docs and other.
    EXPECT_EQ(rig.BlockPaths(), (Names{tree.root(), tree.Path("docs"), tree.Path("docs/deeper"),
                                       tree.Path("Empty"), tree.Path("other")}));
    EXPECT_EQ(rig.sink.Block(tree.root())->names, Names{"top.txt"});
    // The level counts from the listed folder: entries of the root have 0, those of docs 1, those
    // of docs/deeper 2.
    EXPECT_EQ(rig.sink.Block(tree.Path("docs/deeper"))->levels, std::vector<std::int32_t>{2});
    EXPECT_EQ(rig.sink.Block(tree.Path("Empty"))->summary, QStringLiteral("0 files, 0 b "));
    EXPECT_EQ(rig.sink.Block(tree.Path("docs"))->summary, QStringLiteral("1 file, 20 b "));
    // 10 + 20 + 30 bytes in three matching files; x.doc is filtered out. All five walked folders
    // count, even Empty and other, which list nothing.
    EXPECT_EQ(rig.run.Totals, (RunTotals{60, 3, 5}));
    // Root 100: docs, Empty, other 33 each; deeper gets all of docs' 33.
    EXPECT_EQ(rig.progress.shares, (std::vector<std::int32_t>{33, 33, 33}));
}

TEST(ScanFolderTest, SubLevelLimitsTheDescentButFormatZeroNeverDescends) {
    MemoryTree tree;
    // One chain of four folders counting the listed one, so the number of blocks tells how deep
    // the walk went.
    tree.File(QStringLiteral("a/b/c/deep.txt"));
    struct Case {
        ListFormat format;
        std::int32_t subLevel;
        std::size_t blocks;
    };
    // A limit of 1 gives the root and a, a limit of 2 adds b, and 0 reaches c as well.
    // NoSubdirectories stops at the root with that same 0.
    const Case cases[] = {{ListFormat::IncludeSubdirectories, 0, 4},
                          {ListFormat::IncludeSubdirectories, 1, 2},
                          {ListFormat::FullPathList, 2, 3},
                          {ListFormat::NoSubdirectories, 0, 1}};
    for (const Case& c : cases) {
        ScanRig rig;
        rig.UseFormat(c.format);
        rig.settings.SubLevel = c.subLevel;
        rig.Walk(tree);
        EXPECT_EQ(rig.sink.blocks.size(), c.blocks) << "SubLevel " << c.subLevel;
        // With a single subfolder the share is passed down whole, and the folder where the descent
        // ends reports it. A level limit must therefore not lose progress.
        EXPECT_EQ(rig.progress.total, 100) << "SubLevel " << c.subLevel;
    }
}

TEST(ScanFolderTest, ZToAReversesGroupsAndSubfolderOrder) {
    MemoryTree tree;
    tree.Folder(QStringLiteral("Beta"));
    tree.Folder(QStringLiteral("alpha"));
    tree.File(QStringLiteral("b.txt"));
    tree.File(QStringLiteral("A.txt"));
    ScanRig rig;
    rig.settings.OrderAZ = false;

    rig.Walk(tree);

    // The reversal covers the groups too: files now come before folders, and each group runs
    // backwards.
    EXPECT_EQ(rig.sink.Block(tree.root())->names, (Names{"b.txt", "A.txt", "Beta", "alpha"}));
    // Beta and alpha are empty but still get a block each. The check also guards the indexing
    // below.
    ASSERT_EQ(rig.sink.blocks.size(), 3u);
    EXPECT_EQ(rig.sink.blocks[1].path, tree.Path("Beta"));
    EXPECT_EQ(rig.sink.blocks[2].path, tree.Path("alpha"));
}

// A folder large enough that its records are handed over in the listing's
// order, read in an order far from it: sorted by name or size, both ways,
// and each record with its own facts (a file's size follows its name).
TEST(ScanFolderTest, ALargeFolderIsListedInOrderWithEachRecordsFacts) {
    constexpr int kFiles = 1500;
    MemoryTree tree;
    for (int i = 0; i < kFiles; ++i) {
        // 7919 has no common factor with 1500, so each n from 0 to 1499 turns up exactly once, in
        // a scattered order: 0, 419, 838, 1257, 176 and so on.
        const int n = (i * 7919) % kFiles;
        // Four digits with leading zeros make name order equal number order. Sizes run the other
        // way, from 1500 for f0000 down to 1 for f1499, so ascending size means descending names,
        // and no two files tie.
        tree.File(QStringLiteral("f%1.txt").arg(n, 4, 10, QChar(u'0')), kFiles - n);
    }
    struct Case {
        SortOrder orderBy;
        bool ascending;
        bool namesAscending;
    } const cases[] = {{SortOrder::Name, true, true},
                       {SortOrder::Name, false, false},
                       {SortOrder::Size, true, false},
                       {SortOrder::Size, false, true}};
    for (const Case& c : cases) {
        // Gives each of the four cases its own number in a failure message.
        SCOPED_TRACE(static_cast<int>(c.orderBy) * 2 + (c.ascending ? 1 : 0));
        ScanRig rig;
        rig.UseFormat(ListFormat::NoSubdirectories);
        rig.settings.OrderBy = c.orderBy;
        rig.settings.OrderAZ = c.ascending;
        rig.Walk(tree);
        ASSERT_EQ(rig.sink.records.size(), static_cast<std::size_t>(kFiles));
        for (int i = 0; i < kFiles; ++i) {
            const int n = c.namesAscending ? i : kFiles - 1 - i;
            const FileRecord& record = rig.sink.records[static_cast<std::size_t>(i)];
            ASSERT_EQ(record.Name, QStringLiteral("f%1.txt").arg(n, 4, 10, QChar(u'0'))) << i;
            // Catches a record whose name was put in the right place while its other facts stayed
            // with a different entry.
            ASSERT_EQ(record.Bytes, static_cast<std::uint64_t>(kFiles - n)) << i;
        }
    }
}

// A tree for the tree-style and directory-view runs: files that match
// "*.txt" in some folders only.
void MakeMixedTree(MemoryTree& tree) {
    // The sizes are powers of two, so a byte total shows which files were counted: 19 is 1 + 2 +
    // 16, the three "*.txt" files.
    tree.File(QStringLiteral("z.txt"), 1);
    tree.File(QStringLiteral("Alpha/a.txt"), 2);
    tree.File(QStringLiteral("Alpha/Deep/x.doc"), 4);
    tree.File(QStringLiteral("beta/x.doc"), 8);
    tree.File(QStringLiteral("Gamma/G2/g.txt"), 16);
}

TEST(ScanFolderTest, TreeStyleHidesFoldersWithoutContentAndOrdersByGroup) {
    MemoryTree tree;
    MakeMixedTree(tree);
    struct Case {
        bool filesFirst;
        bool ascending;
        Names lines;
    };
    // Deep and beta hold only x.doc and so never appear. The last case keeps files first but sorts
    // Z to A, which turns the groups round as well and puts files after folders in every folder.
    const Case cases[] = {
        {true, true, {"z.txt", "Alpha", "   a.txt", "Gamma", "   G2", "      g.txt"}},
        {false, true, {"Alpha", "   a.txt", "Gamma", "   G2", "      g.txt", "z.txt"}},
        {true, false, {"Gamma", "   G2", "      g.txt", "Alpha", "   a.txt", "z.txt"}},
    };
    for (const Case& c : cases) {
        ScanRig rig;
        rig.UseFormat(ListFormat::TreeStyle);
        rig.settings.FilterName = QStringLiteral("*.txt");
        rig.settings.FilesFirst = c.filesFirst;
        rig.settings.OrderAZ = c.ascending;

        EXPECT_TRUE(rig.Walk(tree));

        EXPECT_EQ(rig.TreeLines(), c.lines) << c.filesFirst << c.ascending;
        EXPECT_TRUE(rig.sink.blocks.empty());
        // Folders with a listed file of their own: the root, Alpha, G2.
        EXPECT_EQ(rig.run.Totals, (RunTotals{19, 3, 3}));
        // The root has three subfolders at 33 each. The hidden beta uses up its share like the
        // others, and Alpha and Gamma pass theirs whole to their only subfolder.
        EXPECT_EQ(rig.progress.total, 99);
    }
}

// A folder line at the level limit is listed and keeps its parent's line.
TEST(ScanFolderTest, TreeStyleListsFoldersAtTheLevelLimit) {
    MemoryTree tree;
    MakeMixedTree(tree);
    ScanRig rig;
    rig.UseFormat(ListFormat::TreeStyle);
    rig.settings.FilterName = QStringLiteral("*.txt");
    rig.settings.SubLevel = 1;

    rig.Walk(tree);

    // Deep and G2 are not entered at this limit, so their lines are written without knowing
    // whether anything matches inside. beta is entered, found to have nothing, and left out.
    EXPECT_EQ(rig.TreeLines(), (Names{"z.txt", "Alpha", "   a.txt", "   Deep", "Gamma", "   G2"}));
}

TEST(ScanFolderTest, TreeStyleOfAFolderWithNothingToListReturnsFalse) {
    MemoryTree tree;
    tree.File(QStringLiteral("only/x.doc"));
    ScanRig rig;
    rig.UseFormat(ListFormat::TreeStyle);
    rig.settings.FilterName = QStringLiteral("*.txt");

    EXPECT_FALSE(rig.Walk(tree));
    EXPECT_TRUE(rig.TreeLines().isEmpty());
    // Folders that were walked but list no file of their own are not counted here, unlike in the
    // block formats, where each block counts.
    EXPECT_EQ(rig.run.Totals, (RunTotals{0, 0, 0}));
}

// The lines go out while the walk goes on: a folder's line with the first
// line below it, never for a branch with nothing to list.
TEST(ScanFolderTest, TreeStyleWritesEachLineAsTheWalkReachesIt) {
    MemoryTree tree;
    tree.File(QStringLiteral("a/x.txt"));
    tree.Folder(QStringLiteral("e/deep"));
    tree.File(QStringLiteral("f/z.txt"));
    ScanRig rig;
    rig.UseFormat(ListFormat::TreeStyle);
    std::vector<qsizetype> writtenWhenEntering;
    // Events run once for each folder entered, so this notes how many lines were out at every
    // entry.
    rig.progress.onEvents = [&](int) { writtenWhenEntering.push_back(rig.sink.lines.size()); };

    rig.Walk(tree);

    // The listed folder, a, e, e/deep, f.
    EXPECT_EQ(writtenWhenEntering, (std::vector<qsizetype>{0, 0, 2, 2, 2}));
    EXPECT_EQ(rig.TreeLines(), (Names{"a", "   x.txt", "f", "   z.txt"}));
}

// A cancelled walk writes no folder line that has no line below it yet,
// even when the folder holds files that the walk did not reach.
TEST(CancelTest, TreeStyleWritesNoFolderLineWithoutALineBelowIt) {
    MemoryTree tree;
    tree.Folder(QStringLiteral("a/empty"));
    tree.File(QStringLiteral("a/x.txt"));
    ScanRig rig;
    rig.UseFormat(ListFormat::TreeStyle);
    // Puts a/empty ahead of x.txt. Round 1 is the listed folder, 2 is a and 3 is a/empty, so the
    // cancel arrives before x.txt is reached and the waiting line for a must be dropped.
    rig.settings.FilesFirst = false;
    rig.CancelAtEventRound(3);

    rig.Walk(tree);

    EXPECT_TRUE(rig.TreeLines().isEmpty());
    EXPECT_EQ(rig.depthAfterWalk, 1u);
}

TEST(ScanDirTreeTest, RowsInDepthFirstOrderWithRolledUpTotals) {
    MemoryTree tree;
    tree.File(QStringLiteral("A/one"), 1024);
    tree.File(QStringLiteral("A/two"), 2048);
    tree.File(QStringLiteral("B/B1/three"), 1024);
    tree.Folder(QStringLiteral("CompTool"));
    ScanRig rig;
    rig.UseFormat(ListFormat::DirectoryView);

    rig.WalkDirectories(tree);

    // Each row shows own/total files, then own/total bytes. The root has no files itself but sums
    // up 2 + 1 files and 3072 + 1024 bytes from below.
    EXPECT_EQ(rig.DirectoryRows(),
              (Names{tree.root() + " 0/3 0/4096", "   A 2/2 3072/3072", "   B 0/1 0/1024",
                     "      B1 1/1 1024/1024", "   CompTool 0/0 0/0"}));
    // Records keep bare names except the first, which holds the full path of the listed folder, so
    // a path has to be put together from the ancestors. Row 4 comes right after B1 but must not
    // pick up B.
    EXPECT_EQ(DirRecordPath(rig.run.DirRecords, 3), tree.Path("B/B1"));
    EXPECT_EQ(DirRecordPath(rig.run.DirRecords, 4), tree.Path("CompTool"));
    EXPECT_EQ(DirRecordPath(rig.run.DirRecords, 0), tree.root());
    // All five folders count, including B with no files of its own and CompTool with none at all.
    EXPECT_EQ(rig.run.Totals, (RunTotals{4096, 3, 5}));
    EXPECT_EQ(rig.progress.total, 99);
}

TEST(ScanDirTreeTest, FilterCountsFilesOnlyAndZToAReversesFolders) {
    MemoryTree tree;
    tree.File(QStringLiteral("docs/a.doc"), 5);
    tree.File(QStringLiteral("docs/inner/b.txt"), 7);
    tree.File(QStringLiteral(".hidden/c.txt"), 9);
    // File has already made this folder, so Folder finds it and no second one is added. Hidden or
    // not, it is walked and gets a row.
    tree.Folder(QStringLiteral(".hidden")).attributes |= kAttrBitHidden;
    ScanRig rig;
    rig.UseFormat(ListFormat::DirectoryView);
    rig.settings.FilterName = QStringLiteral("*.txt");
    rig.settings.OrderAZ = false;

    rig.WalkDirectories(tree);

    // docs fails "*.txt" but keeps its row, since the filter applies to files. Its a.doc is not
    // counted, leaving 7 + 9 = 16 bytes in the root's total.
    EXPECT_EQ(rig.DirectoryRows(), (Names{tree.root() + " 0/2 0/16", "   docs 0/1 0/7",
                                          "      inner 1/1 7/7", "   .hidden 1/1 9/9"}));
}

// Cancel is seen after each subfolder: the folder entered when it was
// pressed is finished, nothing after it is walked, and the unwinding
// folders add no totals.
TEST(CancelTest, StopsAfterTheSubfolderDuringWhichItWasPressed) {
    MemoryTree tree;
    for (const char* name : {"a", "b", "c"})
        tree.File(QString::fromLatin1(name) + "/f.txt", 10);
    ScanRig rig;
    // Round 1 is the listed folder and round 2 is a.
    rig.CancelAtEventRound(2);

    rig.Walk(tree);

    EXPECT_EQ(rig.BlockPaths(), (Names{tree.root(), tree.Path("a")}));
    // The root's block was handed over before the descent, yet its totals are missing: only a,
    // which was finished, has added its 10 bytes, one file and one folder.
    EXPECT_EQ(rig.run.Totals, (RunTotals{10, 1, 1}));
    EXPECT_EQ(rig.progress.total, 33);
    EXPECT_EQ(rig.depthAfterWalk, 1u);
}

TEST(CancelTest, TreeStyleAndDirectoryViewUnwindAtOnce) {
    MemoryTree tree;
    for (const char* name : {"a", "b", "c"})
        tree.File(QString::fromLatin1(name) + "/f.txt", 10);
    {
        ScanRig rig;
        rig.UseFormat(ListFormat::TreeStyle);
        rig.CancelAtEventRound(2);
        rig.Walk(tree);
        EXPECT_EQ(rig.TreeLines(), (Names{"a", "   f.txt"}));
        EXPECT_EQ(rig.depthAfterWalk, 1u);
    }
    {
        ScanRig rig;
        rig.UseFormat(ListFormat::DirectoryView);
        rig.CancelAtEventRound(3);
        rig.WalkDirectories(tree);
        // Round 3 is b, so b is finished and c has no row. The root's row still gets the sums of a
        // and b, while the run totals count just those two folders and not the root.
        EXPECT_EQ(rig.DirectoryRows(),
                  (Names{tree.root() + " 0/2 0/20", "   a 1/1 10/10", "   b 1/1 10/10"}));
        EXPECT_EQ(rig.run.Totals, (RunTotals{20, 2, 2}));
        EXPECT_EQ(rig.depthAfterWalk, 1u);
    }
}

TEST(ScanFolderTest, CapitalizedNamesAreShownButPathsUseTheFoundNames) {
    MemoryTree tree;
    tree.File(QStringLiteral("MYDIR/FILE.TXT"));
    for (const ListFormat format : {ListFormat::IncludeSubdirectories, ListFormat::TreeStyle}) {
        ScanRig rig;
        rig.UseFormat(format);
        rig.settings.CapitalizeNames = true;
        rig.Walk(tree);
        // A capitalized path would name a folder that does not exist where case matters, so the
        // walk must go on using MYDIR even though Mydir is shown.
        EXPECT_TRUE(rig.progress.folders.contains(tree.Path("MYDIR")));
        if (format == ListFormat::TreeStyle) {
            EXPECT_EQ(rig.TreeLines(), (Names{"Mydir", "   File.txt"}));
        } else {
            EXPECT_EQ(rig.sink.Block(tree.Path("MYDIR"))->names, Names{"File.txt"});
        }
    }
}

// A folder that opens but cannot be read is passed over in every walk, and
// left again: its sibling after it is still found in the listed folder.
TEST(ScanFolderTest, AFolderThatCannotBeReadIsPassedOverAndLeft) {
    MemoryTree tree;
    tree.File(QStringLiteral("top.txt"), 8);
    tree.File(QStringLiteral("a/one.txt"), 1);
    tree.File(QStringLiteral("locked/inside.txt"), 2);
    // Set after the file was added, so its 2 bytes would show up in the totals if the folder were
    // read after all.
    tree.Folder(QStringLiteral("locked")).readable = false;
    tree.File(QStringLiteral("open/deep/two.txt"), 4);

    ScanRig blocks;
    blocks.Walk(tree);
    EXPECT_EQ(blocks.BlockPaths(),
              (Names{tree.root(), tree.Path("a"), tree.Path("open"), tree.Path("open/deep")}));
    EXPECT_EQ(blocks.sink.Block(tree.root())->names, (Names{"a", "locked", "open", "top.txt"}));
    // 8 + 1 + 4 bytes. The seven files are the listed entries: four in the root, one each in a,
    // open and open/deep. locked is an entry of the root but does not count as a walked folder.
    EXPECT_EQ(blocks.run.Totals, (RunTotals{13, 7, 4}));
    EXPECT_EQ(blocks.depthAfterWalk, 1u);

    ScanRig treeStyle;
    treeStyle.UseFormat(ListFormat::TreeStyle);
    EXPECT_TRUE(treeStyle.Walk(tree));
    // locked gets no line, because nothing could be listed below it. By default the tree style
    // puts files first, while the blocks above put folders first.
    EXPECT_EQ(treeStyle.TreeLines(),
              (Names{"top.txt", "a", "   one.txt", "open", "   deep", "      two.txt"}));
    EXPECT_EQ(treeStyle.depthAfterWalk, 1u);

    ScanRig view;
    view.UseFormat(ListFormat::DirectoryView);
    view.WalkDirectories(tree);
    // Here locked keeps its row with zeros but is left out of the folder total, which is 4 for
    // five rows.
    EXPECT_EQ(view.DirectoryRows(),
              (Names{tree.root() + " 1/3 8/13", "   a 1/1 1/1", "   locked 0/0 0/0",
                     "   open 0/1 0/4", "      deep 1/1 4/4"}));
    EXPECT_EQ(view.run.Totals, (RunTotals{13, 3, 4}));
    EXPECT_EQ(view.depthAfterWalk, 1u);
}

TEST(ScanFolderTest, UnreadableListedFolderYieldsNothing) {
    ScanRig rig;
    EXPECT_FALSE(rig.Walk(QStringLiteral("/nonexistent/zorvel/folder")));
    EXPECT_TRUE(rig.sink.blocks.empty());
    EXPECT_EQ(rig.run.Totals, (RunTotals{}));
    // When the listed folder itself cannot be read, not even its own share of the progress is
    // reported.
    EXPECT_EQ(rig.progress.total, 0);
}

TEST(ScanFolderTest, LargeFoldersKeepTheViewAlive) {
    Tree tree;
    for (int i = 0; i < 600; ++i)
        tree.File(QStringLiteral("f%1").arg(i));
    ScanRig rig;
    rig.Walk(tree.root());
    // Twice while reading the 600 entries, and again while sorting them.
    EXPECT_GE(rig.progress.keepAlives, 3);
    EXPECT_EQ(rig.sink.blocks[0].names.size(), 600);
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// Sparse files near 2^63 bytes add up past 2^64: the sums do not wrap, and
// the summary, the totals and the directory view's sizes show the real
// figure. Three files of 2^63 - 1 bytes are 25,165,823.99 Tb; two are
// 16,777,215.99 Tb.
TEST(ScanFolderTest, SizesPastTwoToTheSixtyFourDoNotWrap) {
    // Two of these make 2^64 - 2, which still fits in 64 bits; the third takes the sum past the
    // limit.
    constexpr std::uint64_t kHuge = std::numeric_limits<std::int64_t>::max();
    MemoryTree tree;
    tree.File(QStringLiteral("a.img"), kHuge);
    tree.File(QStringLiteral("b.img"), kHuge);
    tree.File(QStringLiteral("sub/c.img"), kHuge);
    // Widened before the multiplication, as the product would wrap in 64 bits.
    const ByteTotal three = ByteTotal(kHuge) * 3;

    ScanRig blocks;
    blocks.UseFormat(ListFormat::IncludeSubdirectories);
    blocks.Walk(tree);
    EXPECT_TRUE(blocks.run.Totals.Bytes == three)
        << ByteTotalDigits(blocks.run.Totals.Bytes).toStdString();
    ASSERT_FALSE(blocks.sink.blocks.empty());
    // The root's own two files only. The text begins with the file count, so just its end is
    // compared. The fraction is cut off: 16,777,215.99 does not become 16,777,216.
    EXPECT_TRUE(blocks.sink.blocks[0].summary.endsWith(QStringLiteral("16,777,215 Tb")))
        << blocks.sink.blocks[0].summary.toStdString();
    const SizeFormatter sizes(blocks.messages, QLocale(QLocale::English));
    EXPECT_EQ(sizes.FormatSize(blocks.run.Totals.Bytes), QStringLiteral("25,165,823 Tb"));

    ScanRig view;
    view.UseFormat(ListFormat::DirectoryView);
    view.WalkDirectories(tree);
    EXPECT_EQ(view.DirectoryRows()[0], tree.root() + QStringLiteral(" 2/3 ") +
                                           ByteTotalDigits(ByteTotal(kHuge) * 2) + u'/' +
                                           ByteTotalDigits(three));
    // The row check above uses ByteTotalDigits on both sides, so a written-out number is needed to
    // pin the digits themselves.
    EXPECT_EQ(ByteTotalDigits(three), QStringLiteral("27670116110564327421"));
}

}  // namespace
}  // namespace zorvel::test

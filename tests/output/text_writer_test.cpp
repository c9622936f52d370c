// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/text_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "output/listing_rig.h"
#include "settings/message_ids.h"
#include "support/qt_printers.h"
#include "support/test_files.h"
#include "util/display_cells.h"
#include "util/text.h"

namespace zorvel::test {
namespace {

// The lines of a listing without their CR LF ends.
QStringList Lines(const QString& text) {
    // "a CR LF b CR LF" splits into a, b and an empty last part. Taking that part off both checks
    // that the text ends with a line end and keeps it from counting as a line. A lone CR or LF
    // does not split, so it would stay inside its line.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString()) << "the last line has no CR LF";
    return lines;
}

// The line that contains needle; "" when none does.
QString LineWith(const QStringList& lines, const QString& needle) {
    // The first match wins and case counts, so a needle has to be a text that no earlier line
    // holds.
    for (const QString& line : lines) {
        if (line.contains(needle))
            return line;
    }
    return QString();
}

struct ShortenCase {
    int width;
    const char* text;
    const char* shortened;
};

TEST(ShortenNameTest, CutsLongNamesAndKeepsShortExtensions) {
    // The dots and the extension count toward the width: 20 - 3 - 4 leaves 13 characters of
    // averyveryvery before "....txt". Only the last dot starts the extension, so
    // report.final.version keeps "report.fi" in 16. Where the extension is cut as well, both parts
    // get dots of their own: abc, three dots, then ".ver..." make 13 characters. A text of exactly
    // the width stays whole.
    const ShortenCase cases[] = {
        {20, "averyveryverylongfilename.txt", "averyveryvery....txt"},
        {20, "averyveryverylongfilename", "averyveryverylong..."},
        // The extension is longer than a third of the width: it is cut too,
        // and the result is shorter than the column.
        {20, "abc.verylongextension1", "abc....ver..."},
        // A tree line at level 2: the indentation counts and is cut first.
        {20, "      Booksale with a long name.mdb", "      Booksal....mdb"},
        {16, "report.final.version.doc", "report.fi....doc"},
        {20, "exactly twenty chars", "exactly twenty chars"},
        {20, "exactly twenty.char", "exactly twenty.char"},
        {20, "twenty-one characters", "twenty-one charac..."},
        // A leading dot makes the whole name the extension.
        {20, ".verylonghiddenfilename", "....ver..."},
    };
    for (const ShortenCase& c : cases) {
        EXPECT_EQ(ShortenName(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.shortened))
            << c.width << " " << c.text;
    }
}

// Widths are display cells: the emoji takes two, a combining mark none.
TEST(ShortenNameTest, CountsDisplayCellsAndNeverSplitsACharacter) {
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
    const QString accented = QStringLiteral("e\u0301");
    EXPECT_EQ(ShortenName(grin.repeated(12) + QStringLiteral(".txt"), 13),
              grin.repeated(3) + QStringLiteral("....txt"));
    EXPECT_EQ(ShortenName(grin.repeated(5), 10), grin.repeated(5));
    // The cut falls inside the fourth emoji: it goes, its cell stays free.
    EXPECT_EQ(ShortenName(grin.repeated(6), 10), grin.repeated(3) + QStringLiteral("..."));
    EXPECT_EQ(ShortenName(accented.repeated(10), 10), accented.repeated(10));
    EXPECT_EQ(ShortenName(accented.repeated(12), 10), accented.repeated(7) + QStringLiteral("..."));
    EXPECT_EQ(ShortenName(QStringLiteral("x.") + grin.repeated(20), 18),
              QStringLiteral("x....") + grin + QStringLiteral("..."));
}

struct WidthCase {
    std::int32_t textWidth;
    ListFormat format;
    std::array<bool, kFileColumnCount> fileColumns;
    std::array<bool, kDirColumnCount> dirColumns;
    int nameWidth;
};

// The name column gets the text width less the other shown columns, held between 9 and what a line
// of 10000 leaves.
TEST(NameWidthTest, WhatTheShownColumnsLeave) {
    const std::array<bool, kFileColumnCount> allFile = {true, true, true, true, true};
    const std::array<bool, kFileColumnCount> noFile = {true, false, false, false, false};
    const std::array<bool, kDirColumnCount> allDir = {true, true, true, true};
    const std::array<bool, kDirColumnCount> noDir = {false, false, false, false};
    // The four file columns beside the name take 14 + 10 + 18 + 7 = 49, so 80 leaves 31; size and
    // date alone take 28 and leave 52. Directory columns take 10 each, so all four leave 40, and
    // the directory view takes no notice of the file flags. At 57 the rest would be 8, which is
    // raised to 9. Above 10000 the width counts as 10000: 10000 - 49 is 9951. The lowest int is
    // written as a subtraction because 2147483648 itself does not fit an int.
    const WidthCase cases[] = {
        {80, ListFormat::NoSubdirectories, allFile, noDir, 31},
        {80, ListFormat::TreeStyle, {true, false, true, true, false}, noDir, 52},
        {80, ListFormat::IncludeSubdirectories, noFile, noDir, 80},
        {80, ListFormat::FullPathList, allFile, noDir, 31},
        {80, ListFormat::DirectoryView, allFile, allDir, 40},
        {80, ListFormat::DirectoryView, allFile, {true, false, false, true}, 60},
        {80, ListFormat::DirectoryView, allFile, noDir, 80},
        // Too narrow for the shown columns: the smallest usable name column.
        {57, ListFormat::NoSubdirectories, allFile, noDir, 9},
        {40, ListFormat::NoSubdirectories, allFile, noDir, 9},
        {49, ListFormat::DirectoryView, allFile, allDir, 9},
        {0, ListFormat::DirectoryView, allFile, allDir, 9},
        {-2147483647 - 1, ListFormat::NoSubdirectories, allFile, noDir, 9},
        // Wider than any line is padded to: the widest line.
        {10000, ListFormat::NoSubdirectories, allFile, noDir, 9951},
        {10001, ListFormat::NoSubdirectories, allFile, noDir, 9951},
        {2147483647, ListFormat::DirectoryView, allFile, allDir, 9960},
        {2147483647, ListFormat::IncludeSubdirectories, noFile, noDir, 10000},
    };
    for (const WidthCase& c : cases) {
        Settings settings;
        settings.TextWidth = c.textWidth;
        settings.Format = c.format;
        settings.FShow = c.fileColumns;
        settings.TShow = c.dirColumns;
        EXPECT_EQ(NameWidthFor(settings), c.nameWidth)
            << c.textWidth << " format " << static_cast<int>(c.format);
    }
}

TEST(NameWidthTest, SmallestTextWidthIsTheLastOneWithoutWidening) {
    // The smallest width is the shown columns plus the 9 of the name: 49 + 9 is 58, size and
    // attributes give 10 + 7 + 9 = 26, and one directory column gives 10 + 9 = 19.
    const struct {
        ListFormat format;
        std::array<bool, kFileColumnCount> fileColumns;
        std::array<bool, kDirColumnCount> dirColumns;
        int smallest;
    } cases[] = {
        {ListFormat::NoSubdirectories, {true, true, true, true, true}, {}, 58},
        {ListFormat::FullPathList, {true, false, true, false, true}, {}, 26},
        {ListFormat::TreeStyle, {true, false, false, false, false}, {}, 9},
        {ListFormat::DirectoryView, {true, true, true, true, true}, {true, true, true, true}, 49},
        {ListFormat::DirectoryView, {}, {false, true, false, false}, 19},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.Format = c.format;
        settings.FShow = c.fileColumns;
        settings.TShow = c.dirColumns;
        EXPECT_EQ(SmallestTextWidth(settings), c.smallest) << static_cast<int>(c.format);
        // At that width the name column is 9 wide, one more widens it.
        settings.TextWidth = c.smallest;
        EXPECT_EQ(NameWidthFor(settings), 9);
        settings.TextWidth = c.smallest + 1;
        EXPECT_EQ(NameWidthFor(settings), 10);
    }
}

// A listing run of the text writer on a real folder, with the rig's texts,
// locale, clock and disk.
class TextListing : public ::testing::Test {
  protected:
    // The body runs after the members are built, so the tree already has its root and the rig its
    // settings.
    TextListing() { rig.settings.Path = tree.root(); }

    // Each call writes to the same path, so a second one in a test replaces the listing of the
    // first. EXPECT is used because the ASSERT macros return without a value, which a function
    // that gives a QString cannot do.
    QString Produce(OutputKind kind) {
        EXPECT_EQ(rig.Produce(kind, output.file(QStringLiteral("listing.txt"))), RunOutcome::Done);
        return rig.Read();
    }

    // Members are built in the order they stand in, so the time zone is set before the tree and
    // the rig exist. The 12:00 in the expected lines depends on it.
    ScopedTimeZone utc{"UTC"};
    Tree tree;
    TempFolder output;
    ListingRig rig;
};

TEST_F(TextListing, ColumnsAtTheirPositionsForTextWidth80) {
    // 10238976 is 9999 * 1024, which gives "9,999 kb", a size text that leaves no spare place in
    // its 8 characters.
    tree.File(QStringLiteral("Report.TXT"), 10238976);
    rig.settings.FShow = {true, true, true, true, true};
    rig.UseFormat(ListFormat::NoSubdirectories);
    const QStringList lines = Lines(Produce(OutputKind::FixedText));
    const QString heads = LineWith(lines, QStringLiteral("Attr."));
    const QString line = LineWith(lines, QStringLiteral("Report.TXT"));
    for (const QString& row : {heads, line})
        EXPECT_EQ(row.size(), 80) << row.toStdString();
    // Offsets here count from 0, the character numbers in the notes from 1. Leading spaces
    // included, the columns are 31 for the name, 14 for the short name, 10 for the size, 18 for
    // the date and 7 for the attributes, 80 in all; a change to one moves every offset after it.
    EXPECT_EQ(line.left(31), QStringLiteral("Report.TXT").leftJustified(31));
    EXPECT_EQ(line.mid(31, 2), QStringLiteral("  "));
    EXPECT_EQ(line.mid(33, 12), QStringLiteral("report.txt  "));  // characters 34 to 45
    // A size text of 8 characters fills its field, ending at character 55.
    EXPECT_EQ(line.mid(47, 8), QStringLiteral("9,999 kb"));
    EXPECT_EQ(line.mid(57, 16), QStringLiteral("2001/07/15 12:00"));  // from character 58
    EXPECT_EQ(line.mid(75), QStringLiteral("     "));                 // characters 76 to 80
    EXPECT_EQ(heads, QStringLiteral("Name").leftJustified(31) + QStringLiteral("  MS-DOS Name ") +
                         QStringLiteral("      Size") + QStringLiteral("  Date/Time       ") +
                         QStringLiteral("  Attr."));
}

TEST_F(TextListing, EmptyHeaderIsAnEmptyFirstLine) {
    tree.File(QStringLiteral("a.txt"));
    rig.settings.Header.clear();
    rig.UseFormat(ListFormat::NoSubdirectories);
    const QStringList lines = Lines(Produce(OutputKind::FixedText));
    // ASSERT rather than EXPECT, because lines[4] below would reach past the end of a shorter
    // list.
    ASSERT_GE(lines.size(), 5);
    // Header line and two empty lines, then the block's own empty line.
    EXPECT_EQ(lines.mid(0, 4), QStringList(4, QString()));
    EXPECT_EQ(lines[4], QStringLiteral("Directory of ") + tree.root());
}

TEST_F(TextListing, FullPathListOfAnEmptyFolderIsAnEmptyFile) {
    rig.UseFormat(ListFormat::FullPathList);
    for (const OutputKind kind : {OutputKind::FixedText, OutputKind::TabText}) {
        EXPECT_EQ(Produce(kind), QString());
        // The empty text alone would not show that a file was written, so its presence is checked
        // too.
        EXPECT_TRUE(QFile::exists(rig.target.OutputFileName));
    }
}

// Capitalising is for the name column: a path keeps the names on disk, so
// that it names a file that exists.
TEST_F(TextListing, FullPathsAreNeverCapitalised) {
    tree.File(QStringLiteral("SUB/INNER.TXT"), 1);
    rig.settings.CapitalizeNames = true;
    rig.UseFormat(ListFormat::FullPathList);
    const QString root = tree.root() + u'/';
    for (const OutputKind kind : {OutputKind::FixedText, OutputKind::TabText}) {
        const QStringList lines = Lines(Produce(kind));
        // The folder SUB is an entry of its own, so one file made in the tree gives two lines.
        EXPECT_EQ(lines, QStringList({root + QStringLiteral("SUB"),
                                      root + QStringLiteral("SUB/INNER.TXT")}));
        for (const QString& path : lines)
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }
    rig.UseFormat(ListFormat::NoSubdirectories);
    // Shows that the setting was really on: the same tree gives Sub in the name column, so the
    // unchanged paths above are not just the result of an option that did nothing.
    EXPECT_FALSE(LineWith(Lines(Produce(OutputKind::FixedText)), QStringLiteral("Sub")).isEmpty());
}

TEST_F(TextListing, TabDelimitedFileViewFields) {
    tree.File(QStringLiteral("  spaced name.txt  "), 2048);
    tree.File(QStringLiteral("a name far longer than the thirty-one characters of the column"), 1);
    rig.settings.FShow = {true, true, true, true, true};
    rig.UseFormat(ListFormat::TreeStyle);
    // Made after the format is chosen but before the listing, and still listed, since the folder
    // is read when the listing is produced.
    tree.File(QStringLiteral("Sub/inner.txt"), 5);
    const QStringList lines = Lines(Produce(OutputKind::TabText));
    // Spaces only in front of the attributes head.
    EXPECT_EQ(LineWith(lines, QStringLiteral("Attr.")),
              QStringLiteral("Name\tMS-DOS Name\tSize\tDate/Time\t  Attr."));
    // Two spaces in front of each field after the name, whose outer spaces
    // go; no shortening, no indentation.
    EXPECT_EQ(LineWith(lines, QStringLiteral("spaced")),
              QStringLiteral("spaced name.txt\t  spaced nam\t  2,048 b\t  2001/07/15 12:00\t"
                             "       "));
    // The short name holds 12 characters, here "a name far l". In the line before, the file's two
    // leading spaces count among the 12, which leaves the ten of "spaced nam". The last field is
    // two spaces and five blank attribute places.
    EXPECT_EQ(LineWith(lines, QStringLiteral("far longer")),
              QStringLiteral("a name far longer than the thirty-one characters of the column\t  "
                             "a name far l\t  1 b\t  2001/07/15 12:00\t       "));
    EXPECT_EQ(LineWith(lines, QStringLiteral("inner")),
              QStringLiteral("inner.txt\t  inner.txt\t  5 b\t  2001/07/15 12:00\t       "));
}

// A name with right-to-left letters keeps its own order between the marks
// of a bidirectional isolate and cannot draw its line's columns into it:
// the columns stay where they are for every other name, the marks taking
// no cell.
TEST_F(TextListing, RightToLeftNamesAreIsolatedInTheirColumns) {
    const QString hebrew = QStringLiteral("שלום.txt");
    const QString arabicFolder = QStringLiteral("مجلد");
    const QString longName = QStringLiteral("א").repeated(40) + QStringLiteral(".doc");
    const auto isolated = [](const QString& text) { return QChar(0x2068) + text + QChar(0x2069); };
    const auto unmarked = [](QString line) {
        return line.remove(QChar(0x2068)).remove(QChar(0x2069));
    };
    tree.File(hebrew, 2048);
    tree.File(QStringLiteral("plain.txt"), 2048);
    tree.File(longName, 1);
    tree.File(arabicFolder + QStringLiteral("/in.txt"), 5);
    rig.settings.FShow = {true, true, true, true, true};

    rig.UseFormat(ListFormat::IncludeSubdirectories);
    QStringList lines = Lines(Produce(OutputKind::FixedText));
    const QString plain = LineWith(lines, QStringLiteral("plain.txt"));
    const QString rtl = LineWith(lines, hebrew);
    EXPECT_TRUE(rtl.startsWith(isolated(hebrew) + u' ')) << rtl.toStdString();
    // After the name and the short name, both isolated, the columns are the
    // plain line's.
    EXPECT_EQ(unmarked(rtl).size(), plain.size());
    EXPECT_EQ(unmarked(rtl).mid(45), plain.mid(45));
    const QString cut = LineWith(lines, QStringLiteral("אאא"));
    EXPECT_TRUE(cut.startsWith(QChar(0x2068))) << cut.toStdString();
    EXPECT_EQ(DisplayCells(cut.left(cut.indexOf(QChar(0x2069)))), 31) << cut.toStdString();
    EXPECT_EQ(LineWith(lines, QStringLiteral("Directory of ") + tree.root() + u'/'),
              QStringLiteral("Directory of ") + tree.root() + u'/' + isolated(arabicFolder));
    EXPECT_EQ(LineWith(lines, QStringLiteral("Directory of ")),
              QStringLiteral("Directory of ") + tree.root());

    lines = Lines(Produce(OutputKind::TabText));
    EXPECT_TRUE(LineWith(lines, hebrew).startsWith(isolated(hebrew) + u'\t'));
    EXPECT_TRUE(
        LineWith(lines, QStringLiteral("plain.txt")).startsWith(QStringLiteral("plain.txt\t")));

    rig.UseFormat(ListFormat::FullPathList);
    lines = Lines(Produce(OutputKind::FixedText));
    EXPECT_TRUE(lines.contains(tree.root() + u'/' + isolated(hebrew)));
    EXPECT_TRUE(
        lines.contains(tree.root() + u'/' + isolated(arabicFolder) + QStringLiteral("/in.txt")));
    EXPECT_TRUE(lines.contains(tree.root() + QStringLiteral("/plain.txt")));
    // The web page's path list and headings the same way, in <bdi>.
    const QString page = Produce(OutputKind::WebPage);
    EXPECT_TRUE(page.contains(tree.root() + QStringLiteral("/<bdi>") + arabicFolder +
                              QStringLiteral("</bdi>/in.txt</li>")));
    EXPECT_TRUE(page.contains(tree.root() + QStringLiteral("/plain.txt</li>")));

    rig.UseFormat(ListFormat::DirectoryView);
    lines = Lines(Produce(OutputKind::FixedText));
    const QString folderLine = LineWith(lines, arabicFolder);
    EXPECT_TRUE(
        folderLine.startsWith(QChar(0x2068) + QStringLiteral("   ") + arabicFolder + QChar(0x2069)))
        << folderLine.toStdString();

    rig.UseFormat(ListFormat::NoSubdirectories);
    const QString html = Produce(OutputKind::Html);
    EXPECT_TRUE(html.contains(QStringLiteral("<bdi>") + hebrew + QStringLiteral("</bdi>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<bdi>plain.txt")));
}

TEST_F(TextListing, TabDelimitedDirectoryViewFields) {
    tree.File(QStringLiteral("One/Two/Three/with a folder name wider than the column/f.txt"), 3000);
    rig.settings.TShow = {true, false, true, true};
    rig.UseFormat(ListFormat::DirectoryView);
    const QStringList lines = Lines(Produce(OutputKind::TabText));
    // Directory heads and rows end with a tab after the last field too, unlike the lines of the
    // file view.
    EXPECT_EQ(LineWith(lines, QStringLiteral("T.files")),
              QStringLiteral("Directory\tFiles\tT.files\tT.size\t"));
    // Two holds no file itself, so its own count is 0, while the totals take in f.txt from two
    // levels below.
    EXPECT_EQ(LineWith(lines, QStringLiteral("Two")), QStringLiteral("Two\t0\t1\t3,000 b\t"));
    // Shortened to the name column of 50 with its 12 spaces of indentation
    // counted, then written without them.
    EXPECT_EQ(LineWith(lines, QStringLiteral("with a")),
              QStringLiteral("with a folder name wider than the c...\t1\t1\t3,000 b\t"));
}

TEST_F(TextListing, ControlCharactersInNamesKeepLinesAndFields) {
    tree.File(QStringLiteral("tab\there.txt"), 1);
    tree.File(QStringLiteral("new\nline\r.txt"), 1);
    // The literal is split after the escape because a hex escape takes in every hex digit that
    // follows: joined, the f of folder would become part of it.
    tree.File(QStringLiteral("Odd\x1b"
                             "folder\x7f/inner.txt"),
              1);
    rig.settings.FShow = {true, true, true, true, true};
    rig.UseFormat(ListFormat::IncludeSubdirectories);

    const QStringList fixed = Lines(Produce(OutputKind::FixedText));
    // Each control character becomes one question mark, so the width stays 80; a raw line feed
    // would end the row early for a reader of the file.
    EXPECT_EQ(LineWith(fixed, QStringLiteral("tab?here.txt")).size(), 80);
    EXPECT_EQ(LineWith(fixed, QStringLiteral("new?line?.txt")).size(), 80);
    EXPECT_EQ(LineWith(fixed, QStringLiteral("Directory of")).size(),
              QStringLiteral("Directory of ").size() + tree.root().size());
    // The slash after the root makes this needle miss the root's own block, which the check before
    // it finds first.
    EXPECT_EQ(LineWith(fixed, QStringLiteral("Directory of ") + tree.root() + u'/'),
              QStringLiteral("Directory of ") + tree.root() + QStringLiteral("/Odd?folder?"));

    const QStringList tabbed = Lines(Produce(OutputKind::TabText));
    for (const QString& name : {QStringLiteral("tab?here.txt"), QStringLiteral("new?line?.txt"),
                                QStringLiteral("Odd?folder?")}) {
        const QString line = LineWith(tabbed, name);
        // Five fields have four tabs between them; a tab left in a name would make a fifth and
        // shift the fields after it.
        EXPECT_EQ(line.count(u'\t'), 4) << line.toStdString();
        EXPECT_TRUE(line.startsWith(name + u'\t')) << line.toStdString();
    }

    rig.UseFormat(ListFormat::FullPathList);
    const QString root = tree.root() + u'/';
    // The order is part of the check: the root's folder, then its files by name, and after them
    // what the folder holds.
    EXPECT_EQ(
        Lines(Produce(OutputKind::FixedText)),
        QStringList({root + QStringLiteral("Odd?folder?"), root + QStringLiteral("new?line?.txt"),
                     root + QStringLiteral("tab?here.txt"),
                     root + QStringLiteral("Odd?folder?/inner.txt")}));
}

// Names beyond ASCII take their characters' widths, not their bytes': one
// column per character, a surrogate pair one, a byte that is not UTF-8 one
// (shown as U+FFFD); a long one is shortened by characters.
TEST_F(TextListing, NamesBeyondAsciiKeepTheColumns) {
    const QString longName = QString(40, QChar(0x3A9)) + QStringLiteral(".txt");
    // Wide characters take two cells and marks none, as on a terminal; the
    // last two are shortened, the wide one with a cell of padding.
    const QStringList names = {QStringLiteral("Ωmega naïve.txt"),
                               QStringLiteral("日本語のファイル.txt"),
                               QStringLiteral("emoji 😀 file.txt"),
                               QStringLiteral("cafe\u0301 menu\u0308.txt"),
                               longName,
                               u'a' + QString(20, QChar(0x6F22)) + QStringLiteral(".txt")};
    for (const QString& name : names)
        tree.File(name, 5);
    const QByteArray badName = QFile::encodeName(tree.root()) + "/bad\xff.txt";
    QFile bad(QFile::decodeName(badName));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    ASSERT_EQ(bad.write("12345"), 5);
    bad.close();
    Tree::SetTime(bad.fileName(), kSummerNoon);
    rig.settings.FShow = {true, true, true, true, true};
    rig.UseFormat(ListFormat::NoSubdirectories);

    const QStringList fixed = Lines(Produce(OutputKind::FixedText));
    const QString shownBad = QStringLiteral("bad\uFFFD.txt");
    for (const QString& name : names + QStringList{shownBad}) {
        const QString shown = DisplayCells(name) > 31 ? ShortenName(name, 31) : name;
        const QString line = LineWith(fixed, shown);
        ASSERT_FALSE(line.isEmpty()) << name.toStdString();
        EXPECT_EQ(DisplayCells(line), 80) << line.toStdString();
        EXPECT_TRUE(line.startsWith(shown)) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral("  5 b   2001/07/15 12:00       ")))
            << line.toStdString();
    }
    EXPECT_EQ(ShortenName(longName, 31).size(), 31);

    const QStringList tabbed = Lines(Produce(OutputKind::TabText));
    for (const QString& name : names + QStringList{shownBad}) {
        const QString line = LineWith(tabbed, name + u'\t');
        EXPECT_TRUE(line.startsWith(name + u'\t')) << name.toStdString();
        EXPECT_EQ(line.count(u'\t'), 4) << line.toStdString();
    }
}

TEST_F(TextListing, DirectoryNumbersWiderThanTheirColumnKeepTheirEnd) {
    rig.UseFormat(ListFormat::DirectoryView);
    // Kind and file name are set before Context is called, because the writer is built from what
    // that call gives.
    rig.target.Kind = OutputKind::FixedText;
    rig.target.OutputFileName = output.file(QStringLiteral("listing.txt"));
    TextWriter writer(rig.Context());
    writer.BeginListing();
    // After the path and level come the folder's own file count and size, then the two totals. The
    // records are set when the writer already exists, so it has to read them as each line is
    // written.
    rig.run.DirRecords = {DirRecord{tree.root(), 0, 2147483647, ~0ull, 1234567890, 12345},
                          DirRecord{QStringLiteral("x"), 1, 999999, 10238976, 1000000, 10240000}};
    writer.WriteDirectoryLine(0);
    writer.WriteDirectoryLine(1);
    writer.EndListing();
    const QStringList lines = Lines(rig.Read());
    // "2,147,483,647", "16,777,215 Tb" and "1,234,567,890" keep their last
    // ten characters.
    EXPECT_EQ(lines.at(5).mid(40), QStringLiteral("47,483,647777,215 Tb34,567,890     12 kb"));
    // The two sizes stand on either side of a change of unit: 10238976 bytes are 9,999 kb, while
    // 10240000 bytes, 10,000 kb, are given in megabytes and cut from 9.77 to 9.
    EXPECT_EQ(lines.at(6), QStringLiteral("   x") + QString(36, u' ') +
                               QStringLiteral("   999,999  9,999 kb 1,000,000      9 Mb"));
}

// A total past 2^64 bytes is written as it is, not wrapped: three times
// 2^64 - 1 bytes are 50,331,647 Tb, of which the column keeps the end.
TEST_F(TextListing, DirectoryTotalsPastTwoToTheSixtyFourAreNotWrapped) {
    rig.UseFormat(ListFormat::DirectoryView);
    rig.target.Kind = OutputKind::FixedText;
    rig.target.OutputFileName = output.file(QStringLiteral("listing.txt"));
    TextWriter writer(rig.Context());
    writer.BeginListing();
    // The conversion comes before the multiplication, so the product is formed in ByteTotal; three
    // times ~0ull in 64 bits would already have wrapped.
    rig.run.DirRecords = {DirRecord{tree.root(), 0, 1, ~0ull, 3, ByteTotal(~0ull) * 3}};
    writer.WriteDirectoryLine(0);
    writer.EndListing();
    const QStringList lines = Lines(rig.Read());
    EXPECT_TRUE(lines.at(5).endsWith(QStringLiteral("777,215 Tb         3331,647 Tb")))
        << lines.at(5).toStdString();
}

// Each head takes its column's width, whatever the language gives: a long
// head is cut to its start and a short one padded, so that the heads stay
// over their columns.
TEST_F(TextListing, DirectoryHeadsTakeTheWidthsOfTheirColumns) {
    tree.File(QStringLiteral("a very long folder name, longer than the column/f.txt"), 3000);
    rig.UseFormat(ListFormat::DirectoryView);
    rig.messages.Set(kMsgDirectoryHead, QStringLiteral("Verzeichnis"));
    rig.messages.Set(kMsgFilesHead, QStringLiteral("F"));
    rig.messages.Set(kMsgTotalSizeHead, QStringLiteral("Total size in bytes"));
    QStringList lines = Lines(Produce(OutputKind::FixedText));
    // The number heads stand at the right of their 10 places, F after nine spaces, and "Total size
    // in bytes" keeps its first ten characters. With no space left over, it touches T.files.
    EXPECT_EQ(lines.at(3), QStringLiteral("Verzeichnis") + QString(29, u' ') +
                               QStringLiteral("         F      Size   T.filesTotal size"));
    EXPECT_EQ(lines.at(6), QStringLiteral("   a very long folder name, longer th...") +
                               QStringLiteral("         1  3,000 b          1  3,000 b "));

    // Too narrow for the four number columns: the name column keeps 9.
    rig.settings.TextWidth = 30;
    lines = Lines(Produce(OutputKind::FixedText));
    // The four columns need 40 of the 30 asked for, so the name column falls back to 9 and the
    // line grows to 49: "Verzeichnis" loses two letters, and the row below has room for three of
    // its name.
    EXPECT_EQ(lines.at(3), QStringLiteral("Verzeichn         F      Size   T.filesTotal size"));
    EXPECT_EQ(lines.at(6), QStringLiteral("   a v...         1  3,000 b          1  3,000 b "));

    // Tab-delimited heads are the whole texts.
    rig.settings.TextWidth = 80;
    rig.settings.TShow = {true, false, false, true};
    lines = Lines(Produce(OutputKind::TabText));
    EXPECT_EQ(lines.at(3), QStringLiteral("Verzeichnis\tF\tTotal size in bytes\t"));
}

TEST_F(TextListing, CancelledRunKeepsWhatWasWrittenWithoutClosingLines) {
    tree.File(QStringLiteral("a.txt"));
    tree.File(QStringLiteral("Sub/b.txt"));
    rig.UseFormat(ListFormat::IncludeSubdirectories);
    // The first round is the run's own, the second the listed folder's.
    rig.progress.onEvents = [this](int round) {
        // Round 3 belongs to Sub, so the request comes when the block with a.txt is already
        // written but the run is not yet over.
        if (round == 3)
            rig.cancel.Request();
    };
    ASSERT_EQ(rig.Produce(OutputKind::FixedText, output.file(QStringLiteral("listing.txt"))),
              RunOutcome::Cancelled);
    const QString text = rig.Read();
    EXPECT_TRUE(text.contains(QStringLiteral("a.txt"))) << text.toStdString();
    // These two texts belong to the closing lines, which a cancelled run leaves out; the line end
    // checked last shows that the file does not stop in the middle of a line.
    EXPECT_FALSE(text.contains(QStringLiteral("free of"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(" in "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
}

TEST_F(TextListing, UnwritableOutputStopsTheRunAtTheStart) {
    rig.UseFormat(ListFormat::NoSubdirectories);
    // The folder missing is not there and opening a file does not create folders, so the open
    // fails whatever the rights of the user.
    const QString unwritable = output.file(QStringLiteral("missing/listing.txt"));
    EXPECT_EQ(rig.Produce(OutputKind::FixedText, unwritable), RunOutcome::Failed);
    EXPECT_FALSE(rig.failure.isEmpty());
    EXPECT_FALSE(QFile::exists(unwritable));
    // With no folder reported, the output was tried before the walk began, so a bad path costs no
    // long run.
    EXPECT_TRUE(rig.progress.folders.isEmpty()) << "the walk ran";
}

// The file name serves twice: it finds the stored listing and, shortened, names the test.
struct GoldenCase {
    ListFormat format;
    OutputKind kind;
    const char* file;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// GoldenCase; without it a failure would print the struct as raw bytes.
void PrintTo(const GoldenCase& golden, std::ostream* out) {
    *out << golden.file;
}

class TextGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

// The listing with the test folder written as $ROOT. The first row of the
// fixed-column directory view pads the folder's path to the name column:
// there $ROOT is padded to the same column, so the row reads the same
// wherever the test's folder lies.
QString GoldenText(const ListingRig& rig, const QString& root) {
    QString text = rig.Read();
    if (rig.settings.Format == ListFormat::DirectoryView &&
        rig.target.Kind == OutputKind::FixedText) {
        const int nameWidth = NameWidthFor(rig.settings);
        const auto placeholder = QStringLiteral("$ROOT");
        // With a name column of 40, a root of 12 characters is followed by 28 spaces and becomes
        // $ROOT with 35. This has to run before the plain replacement below, which would leave the
        // 28. The root must not be longer than the column, or the count of spaces would be
        // negative; the test skips that case before it calls.
        text.replace(root + QString(nameWidth - root.size(), u' '),
                     placeholder + QString(nameWidth - placeholder.size(), u' '));
    }
    return WithRootPlaceholder(text, root);
}

TEST_P(TextGoldenTest, MatchesTheGoldenFile) {
    const GoldenCase& golden = GetParam();
    ScopedTimeZone utc("UTC");
    GoldenTree tree;
    TempFolder output;
    ListingRig rig;
    GoldenTree::Configure(rig.settings, tree.root());
    rig.UseFormat(golden.format);
    // A root exactly as wide as the column still fits. The tab-delimited directory view is skipped
    // as well, because it shortens names to the same column.
    if (golden.format == ListFormat::DirectoryView &&
        tree.root().size() > NameWidthFor(rig.settings)) {
        GTEST_SKIP() << "the test folder's path is wider than the name column, which shortens it";
    }
    ASSERT_EQ(rig.Produce(golden.kind, output.file(QStringLiteral("listing.txt"))),
              RunOutcome::Done);
    const QByteArray listing = GoldenText(rig, tree.root()).toUtf8();

    const QString goldenPath =
        QStringLiteral(ZORVEL_TEST_DATA_DIR "/golden/") + QString::fromLatin1(golden.file);
    // Only the value 1 rewrites the stored files, since an unset or non-numeric variable reads as
    // 0. The test then ends as skipped, so a run that compared nothing does not show as passed.
    if (qEnvironmentVariableIntValue("ZORVEL_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QStringLiteral(ZORVEL_TEST_DATA_DIR "/golden"));
        QFile file(goldenPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(listing);
        GTEST_SKIP() << "written " << goldenPath.toStdString();
    }
    // Compared as bytes, so the CR LF ends in the stored file count; a tool that changes its line
    // ends makes this fail.
    EXPECT_EQ(listing.toStdString(), ReadBytes(goldenPath).toStdString())
        << goldenPath.toStdString();
}

// Every format is run with both text kinds, and the digit in a file name follows the format. A
// further case needs a stored file, which a run in update mode writes.
INSTANTIATE_TEST_SUITE_P(
    Formats, TextGoldenTest,
    ::testing::Values(
        GoldenCase{ListFormat::NoSubdirectories, OutputKind::FixedText, "text-format0-fixed.txt"},
        GoldenCase{ListFormat::NoSubdirectories, OutputKind::TabText, "text-format0-tabs.txt"},
        GoldenCase{ListFormat::IncludeSubdirectories, OutputKind::FixedText,
                   "text-format1-fixed.txt"},
        GoldenCase{ListFormat::IncludeSubdirectories, OutputKind::TabText, "text-format1-tabs.txt"},
        GoldenCase{ListFormat::TreeStyle, OutputKind::FixedText, "text-format2-fixed.txt"},
        GoldenCase{ListFormat::TreeStyle, OutputKind::TabText, "text-format2-tabs.txt"},
        GoldenCase{ListFormat::DirectoryView, OutputKind::FixedText, "text-format3-fixed.txt"},
        GoldenCase{ListFormat::DirectoryView, OutputKind::TabText, "text-format3-tabs.txt"},
        GoldenCase{ListFormat::FullPathList, OutputKind::FixedText, "text-format4-fixed.txt"},
        GoldenCase{ListFormat::FullPathList, OutputKind::TabText, "text-format4-tabs.txt"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
        // Test names may hold only letters, digits and underscores, so "text-format0-fixed.txt"
        // loses its last four characters and becomes text_format0_fixed. The results have to
        // differ from case to case.
        return QString::fromLatin1(info.param.file).chopped(4).replace(u'-', u'_').toStdString();
    });

// A very large folder does not freeze the progress window while its block
// is written.
TEST(ListingWriterTest, WritingALargeBlockKeepsTheRunsProgressViewAlive) {
    ListingRig rig;
    TempFolder folder;
    rig.UseFormat(ListFormat::NoSubdirectories);
    rig.target.Kind = OutputKind::FixedText;
    rig.target.OutputFileName = folder.file(QStringLiteral("list.txt"));
    // The records come with a separate list of indices that gives the order to write them in; here
    // it is simply 0 to 999.
    std::vector<FileRecord> records(1000);
    std::vector<std::int32_t> order(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].Name = QStringLiteral("f%1").arg(i);
        order[i] = static_cast<std::int32_t>(i);
    }
    // The writer is handed the run's progress view to keep alive.
    OutputContext context = rig.Context();
    // Set on the context before the writer is built from it. The lambda refers to the rig, which
    // therefore has to outlive the writer.
    context.keepAlive = [&rig] { rig.progress.KeepAlive(); };
    TextWriter writer(context);
    writer.BeginListing();
    writer.WriteFolderBlock(folder.path(), records, order, QStringLiteral("1000 files"));
    // A lower bound rather than an exact count, so the writer may choose how many rows it puts
    // between two calls, as long as 1000 rows give at least three.
    EXPECT_GE(rig.progress.keepAlives, 3);
    rig.UseFormat(ListFormat::FullPathList);
    // The counter goes on from the first block, so the path list is judged by what it adds;
    // without this the earlier calls alone would pass the check.
    const int before = rig.progress.keepAlives;
    writer.WriteFolderBlock(folder.path(), records, order, QString());
    EXPECT_GE(rig.progress.keepAlives, before + 3);
    writer.CancelListing();
}

}  // namespace
}  // namespace zorvel::test

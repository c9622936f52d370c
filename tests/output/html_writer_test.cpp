// SPDX-License-Identifier: GPL-3.0-or-later
// HTML listings written end to end from real folders: whole pages compared
// with golden files, and the rows and safety rules the golden pages do not
// show on their own.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "output/listing_rig.h"
#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel::test {

namespace {

QString GoldenPath(const QString& name) {
    // The data folder is a macro holding a string literal, joined with "/golden/" at compile time.
    return QStringLiteral(ZORVEL_TEST_DATA_DIR "/golden/") + name;
}

// With ZORVEL_UPDATE_GOLDEN=1 the golden file is written instead (and the
// test reports itself skipped, so that an update is never taken for a pass).
void ExpectMatchesGolden(const QString& text, const QString& name) {
    const QString path = GoldenPath(name);
    // The fatal checks and the skip below return from this function alone, not from the test that
    // called it, so a caller should have nothing left to do after the call.
    if (qEnvironmentVariable("ZORVEL_UPDATE_GOLDEN") == QStringLiteral("1")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write(text.toUtf8());
        GTEST_SKIP() << "wrote " << path.toStdString();
    }
    const QByteArray expected = ReadBytes(path);
    // An empty golden file counts as missing, so an empty page can never match one.
    ASSERT_FALSE(expected.isEmpty()) << "missing golden file " << path.toStdString();
    // Bytes are compared, not lines, so the CR LF ends and the UTF-8 encoding are part of what
    // must match.
    EXPECT_EQ(text.toUtf8().toStdString(), expected.toStdString()) << name.toStdString();
}

// The page's lines without their CR LF ends.
QStringList PageLines(const QString& page) {
    // A page "a CR LF b CR LF" splits into "a", "b" and an empty piece after the last line end.
    // Only that one piece is dropped, so a blank line at the end of the page survives. An empty
    // page gives no lines at all.
    QStringList lines = page.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString Nbsp(int count) {
    // The entity as the writer puts it in the file, unlike the browser's dump test, which compares
    // the decoded character. Tree levels take three each.
    return QStringLiteral("&nbsp;").repeated(count);
}

struct GoldenCase {
    ListFormat format;
    // Name of the golden file inside the golden folder; it also describes the case in messages.
    const char* file;
    // Ending of the test's name, so it is kept to letters.
    const char* name;
};

void PrintTo(const GoldenCase& golden, std::ostream* out) {
    *out << golden.file;
}

class HtmlGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(HtmlGoldenTest, PageOfTheFixedTreeMatchesItsGoldenFile) {
    // Local times depend on the machine's zone. It is set before the tree is made and, declared
    // first, is put back last.
    const ScopedTimeZone utc("UTC");
    GoldenTree tree;
    ListingRig rig;
    GoldenTree::Configure(rig.settings, tree.root());
    rig.UseFormat(GetParam().format);
    TempFolder out;
    ASSERT_EQ(rig.Produce(OutputKind::Html, out.file(QStringLiteral("listing.html"))),
              RunOutcome::Done);
    // The root is a different folder from run to run, so its path is swapped for a fixed
    // placeholder before the comparison.
    ExpectMatchesGolden(WithRootPlaceholder(rig.Read(), tree.root()),
                        QString::fromUtf8(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, HtmlGoldenTest,
    ::testing::Values(
        GoldenCase{ListFormat::NoSubdirectories, "html-no-subdirectories.html", "NoSubdirectories"},
        GoldenCase{ListFormat::IncludeSubdirectories, "html-include-subdirectories.html",
                   "IncludeSubdirectories"},
        GoldenCase{ListFormat::TreeStyle, "html-tree-style.html", "TreeStyle"},
        GoldenCase{ListFormat::DirectoryView, "html-directory-view.html", "DirectoryView"},
        GoldenCase{ListFormat::FullPathList, "html-full-path-list.html", "FullPathList"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// A small tree of its own for each test, listed into a file beside it.
class HtmlWriterTest : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the tree already has its root. Tests change
    // the settings afterwards and then call Produce.
    HtmlWriterTest() { rig.settings.Path = tree.root(); }

    // Writes one page and returns its lines. It may be called several times in a test: each call
    // uses the same file name, and the lines are those of the latest page.
    QStringList Produce(ListFormat format, RunOutcome expected = RunOutcome::Done) {
        rig.UseFormat(format);
        // Not a fatal check, since those cannot be used in a function that returns a value. After
        // a wrong outcome the lines are still read and returned.
        EXPECT_EQ(rig.Produce(OutputKind::Html, out.file(QStringLiteral("listing.html"))),
                  expected);
        return PageLines(rig.Read());
    }

    // Sizes end in a space: a one-letter unit is padded to two characters.
    static QString SizeOf(int bytes) { return QString::number(bytes) + QStringLiteral(" b "); }

    Tree tree;
    TempFolder out;
    ListingRig rig;
};

TEST_F(HtmlWriterTest, OnlyTheNameColumnGivesOneCellRowsIndentedByLevelInTreeStyle) {
    tree.File(QStringLiteral("top.txt"));
    tree.File(QStringLiteral("one/two/deep.txt"));
    // Only the first flag is on, which leaves Name as the single column. Each row is then one
    // cell, and whole lines can be compared.
    rig.settings.FShow = {true, false, false, false, false};

    const QStringList flat = Produce(ListFormat::IncludeSubdirectories);
    EXPECT_TRUE(flat.contains(QStringLiteral("<table cellpadding=3><tr><th>Name</tr>")));
    EXPECT_TRUE(flat.contains(QStringLiteral("<tr><td>top.txt</tr>")));
    // No indent, although the file lies two folders down: the flat format gives each folder its
    // own block.
    EXPECT_TRUE(flat.contains(QStringLiteral("<tr><td>deep.txt</tr>")));

    const QStringList treeStyle = Produce(ListFormat::TreeStyle);
    EXPECT_TRUE(treeStyle.contains(QStringLiteral("<tr><td>top.txt</tr>")));
    EXPECT_TRUE(
        treeStyle.contains(QStringLiteral("<tr><td>") + Nbsp(3) + QStringLiteral("two</tr>")));
    // "one" is at level 0, "two" at level 1 and "deep.txt" at level 2, hence 2 * 3 = 6 spaces.
    EXPECT_TRUE(
        treeStyle.contains(QStringLiteral("<tr><td>") + Nbsp(6) + QStringLiteral("deep.txt</tr>")));
}

TEST_F(HtmlWriterTest, EmptyHeaderGivesAnEmptyTitleLineAndAnEmptyHeading) {
    rig.settings.Header.clear();
    const QStringList lines = Produce(ListFormat::NoSubdirectories);
    // Fatal, as the lines up to index 4 are read below.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("<html><head><meta charset=\"utf-8\"><title>"));
    // The title's text has a line of its own, which stays in place when empty, so the numbers of
    // the following lines do not shift.
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("</title></head><body>"));
    EXPECT_EQ(lines[4], QStringLiteral("<h3></h3>"));
}

TEST_F(HtmlWriterTest, HeaderIsExpandedOnItsOwnForTitleAndHeading) {
    // A clock that moves on by a minute at every reading.
    int readings = 0;
    rig.settings.Header = QStringLiteral("%t %n");
    rig.run.PageNumber = 7;  // the run resets it: %n is always 0 here
    OutputContext context = rig.Context();
    // The count goes up after use: the first reading adds 0 seconds and the second 60. The clock
    // belongs to this context, so the test sets up the target and the writer itself instead of
    // calling Produce.
    context.now = [&readings] { return FixedNow().addSecs(60 * readings++); };
    rig.UseFormat(ListFormat::NoSubdirectories);
    rig.target.Kind = OutputKind::Html;
    rig.target.OutputFileName = out.file(QStringLiteral("listing.html"));
    HtmlWriter html(context);
    rig.Run(html);

    const QStringList lines = PageLines(rig.Read());
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[1], QStringLiteral("09:05 0"));
    // One minute later than the title, which shows a second reading of the clock. A header
    // expanded once and reused would give 09:05 in both places.
    EXPECT_EQ(lines[4], QStringLiteral("<h3>09:06 0</h3>"));
}

// Every text that reaches the page from a name, a path, a message or a
// setting is escaped; control characters show as "?".
TEST_F(HtmlWriterTest, NamesPathsHeaderAndFontCannotInjectMarkup) {
    tree.File(QStringLiteral("r&d <x> \"q\".txt"));
    // The escape in this literal is a tab followed by "here.txt". The folder's name is itself a
    // tag.
    tree.File(QStringLiteral("<b>/tab\there.txt"));
    rig.settings.FShow = {true, false, false, false, false};
    rig.settings.Header = QStringLiteral("<i>%p</i>");
    rig.settings.FontName = QStringLiteral("Mono\"><script>");
    const QString root = tree.root();
    // Only the part below the root is written escaped; the root's own path is expected to appear
    // as it is.
    const QString folderShown = root + QStringLiteral("/&lt;b&gt;");
    const QString headerShown = QStringLiteral("&lt;i&gt;") + root + QStringLiteral("&lt;/i&gt;");

    struct Case {
        ListFormat format;
        QStringList expectedLines;
    };
    // Each format writes names through different lines, so each has its own expectations. In the
    // directory view the folder holds one empty file, so both its own and its total columns read 1
    // and 0 bytes.
    const Case cases[] = {
        {ListFormat::IncludeSubdirectories,
         {QStringLiteral("<tr><td>r&amp;d &lt;x&gt; &quot;q&quot;.txt</tr>"),
          QStringLiteral("<tr><td>&lt;b&gt;</tr>"),
          QStringLiteral("<h4>Directory of ") + folderShown + QStringLiteral("</h4>"),
          QStringLiteral("<tr><td>tab?here.txt</tr>")}},
        {ListFormat::TreeStyle,
         {QStringLiteral("<tr><td>") + Nbsp(3) + QStringLiteral("tab?here.txt</tr>")}},
        {ListFormat::DirectoryView,
         {QStringLiteral("<tr><td>") + Nbsp(3) + QStringLiteral("&lt;b&gt;<td>1<td>") + SizeOf(0) +
          QStringLiteral("<td>1<td>") + SizeOf(0) + QStringLiteral("</tr>")}},
        {ListFormat::FullPathList,
         {root + QStringLiteral("/r&amp;d &lt;x&gt; &quot;q&quot;.txt<br>"),
          folderShown + QStringLiteral("/tab?here.txt<br>")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const QStringList lines = Produce(c.format);
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[1], headerShown);
        // The quote is escaped as well, as it would otherwise end the face attribute. The closing
        // quote and ">" at the end belong to the page.
        EXPECT_EQ(lines[3], QStringLiteral("<font face=\"Mono&quot;&gt;&lt;script&gt;\">"));
        for (const QString& expected : c.expectedLines)
            EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n in \n"
                                                  << lines.join(u'\n').toStdString();
        // Beyond the expected lines, no line at all may hold a raw piece of the names or the font.
        // The page's own "<body>" and "<br>" do not contain "<b>", so they cannot trip this check.
        for (const QString& line : lines) {
            EXPECT_FALSE(line.contains(QStringLiteral("<b>")) || line.contains(u'\t') ||
                         line.contains(QStringLiteral("<x>")) ||
                         line.contains(QStringLiteral("<script")))
                << line.toStdString();
        }
    }
}

TEST_F(HtmlWriterTest, FullPathListOfAnEmptyFolderIsTheHeadOfThePageAlone) {
    const QStringList lines = Produce(ListFormat::FullPathList);
    // The four lines are the head's opening, the title's text, the body's opening and the font.
    // This format has no heading line after them.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], QStringLiteral("</title></head><body>"));
    EXPECT_EQ(lines[3], QStringLiteral("<font face=\"Courier New\">"));
}

TEST_F(HtmlWriterTest, UnknownFreeSpaceEndsThePageWithABreakAlone) {
    tree.File(QStringLiteral("a.txt"), 5);
    // An empty optional stands for free space that could not be found out.
    rig.diskSpace = [](const QString&) { return std::optional<DiskSpace>(); };
    const QStringList lines = Produce(ListFormat::DirectoryView);
    ASSERT_GE(lines.size(), 3);
    // The last three lines of the page: the table's end, the totals with "5 b " before the break,
    // and the break that remains where the free space would be.
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{QStringLiteral("</table><br>"),
                                                        QStringLiteral("1 file in 1 directory, ") +
                                                            SizeOf(5) + QStringLiteral("<br>"),
                                                        QStringLiteral("<br>")}));
}

TEST_F(HtmlWriterTest, DirectoryViewCountsCarryTheLocalesThousandsSeparator) {
    // A thousand is the smallest count that gets a separator; German writes it as "1.000".
    for (int i = 0; i < 1000; ++i)
        tree.File(QStringLiteral("many/f%1").arg(i));
    // The first and third flags leave the two count columns, Files and T.files, and keep sizes out
    // of the expected rows.
    rig.settings.TShow = {true, false, true, false};
    rig.locale = QLocale(QLocale::German, QLocale::Germany);
    const QStringList lines = Produce(ListFormat::DirectoryView);
    EXPECT_TRUE(
        lines.contains(QStringLiteral("<table cellpadding=3><tr><th>Directory<th>Files<th>"
                                      "T.files</tr>")));
    // The root holds no file directly but counts the thousand below it, so the two columns differ.
    // For "many" they are equal.
    EXPECT_TRUE(lines.contains(QStringLiteral("<tr><td>") + tree.root() +
                               QStringLiteral("<td>0<td>1.000</tr>")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<tr><td>") + Nbsp(3) +
                               QStringLiteral("many<td>1.000<td>1.000</tr>")));
}

TEST_F(HtmlWriterTest, CancelledPageKeepsWhatWasWrittenWithoutClosingLines) {
    tree.File(QStringLiteral("a.txt"));
    tree.File(QStringLiteral("sub1/b.txt"), 3);
    tree.File(QStringLiteral("sub2/c.txt"));
    // Events run once at the start of the run, then once per folder: the
    // third round is the walk entering "sub1", which still gets its block.
    rig.progress.onEvents = [this](int round) {
        // Round 1 is the start, round 2 the root and round 3 "sub1", so "sub2" is never reached.
        if (round == 3)
            rig.cancel.Request();
    };
    const QStringList lines = Produce(ListFormat::IncludeSubdirectories, RunOutcome::Cancelled);
    ASSERT_FALSE(lines.isEmpty());
    // The page ends with the summary of "sub1": one file of 3 bytes. The file in the root is
    // empty, so the size shows whose block this is. Neither a block for "sub2" nor the page's
    // closing lines follow.
    EXPECT_EQ(lines.last(), QStringLiteral("<tr><td>&nbsp;&nbsp;&nbsp;<td>1 file, ") + SizeOf(3) +
                                QStringLiteral("</tr></table><br>"));
}

TEST_F(HtmlWriterTest, OutputThatCannotBeCreatedFailsTheRunAndWritesNothing) {
    tree.File(QStringLiteral("a.txt"));
    rig.UseFormat(ListFormat::IncludeSubdirectories);
    // The folder "missing" is never made, so the file cannot be created in it.
    const QString path = out.file(QStringLiteral("missing/listing.html"));
    // Goes to the rig directly, because the fixture's Produce uses a path that works and then
    // reads the page back.
    EXPECT_EQ(rig.Produce(OutputKind::Html, path), RunOutcome::Failed);
    EXPECT_FALSE(rig.failure.isEmpty());
    // The failed run must not leave a partial file behind.
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace

}  // namespace zorvel::test

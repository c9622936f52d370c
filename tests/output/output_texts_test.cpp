// SPDX-License-Identifier: GPL-3.0-or-later
// The texts every writer shares: header macros, the filter description, the
// totals and free-space lines, and the conversions that keep names inert.

#include "output/output_texts.h"

#include <gtest/gtest.h>

#include "listing_rig.h"
#include "support/qt_printers.h"

namespace zorvel::test {
namespace {

// Checks the functions that build the shared texts of a listing, mostly through tables of inputs
// and expected strings. A test fills the settings and run data of a ListingRig, then passes a
// context or the settings to the function under test. The rig's fixed clock, locale and disk make
// exact strings possible, and the free-space tests swap in other disk queries. The last test goes
// further and produces whole files, then counts the expanded headers in them.
struct ExpandCase {
    const char* header;
    const char* path;
    const char* expected;
};

TEST(ExpandHeaderFooterTest, ReplacesMacrosInOnePassWithoutRescanningValues) {
    const ExpandCase cases[] = {
        {"", "/data", ""},
        {"%p and %p", "/data", "/data and /data"},
        {"plain text", "/data", "plain text"},
        {"page %n", "/data", "page 0"},
        {"page %n of %c", "/data", "page 0 of 0"},
        {"%d %t", "/data", "2026/03/04 09:05"},
        // A value is plain text: macros inside the path stay as they are.
        {"[%p]", "/data/report%d", "[/data/report%d]"},
        {"%p", "/data/%p", "/data/%p"},
        {"%p|%n|%t", "/data/50%discount %n %t", "/data/50%discount %n %t|0|09:05"},
        {"%%p %", "/data", "%/data %"},
        {"%f|%g", "/data", "*.txt|*.txt"},
        {"100%", "/data", "100%"},
        {"%P %D", "/data", "%P %D"},
    };
    // A new rig for each row leaves the page number and page count at their defaults, which is why
    // %n and %c give 0.
    for (const ExpandCase& c : cases) {
        ListingRig rig;
        rig.settings.Header = QString::fromUtf8(c.header);
        rig.settings.Path = QString::fromUtf8(c.path);
        rig.settings.FilterName = QStringLiteral("*.txt");
        // In this pattern mm is the month: the fixed clock gives 2026/03/04, although its minutes
        // are 05.
        rig.run.DatePattern = QStringLiteral("yyyy/mm/dd");
        EXPECT_EQ(ExpandHeaderFooter(rig.Context(), true), QString::fromUtf8(c.expected))
            << c.header;
    }
}

TEST(ExpandHeaderFooterTest, FooterNameFilterAndPageNumber) {
    ListingRig rig;
    rig.settings.Footer = QStringLiteral("- %n - %f");
    // With the name filter off, %f expands to nothing and the footer keeps its trailing space.
    rig.settings.Filter[kFilterName] = false;
    rig.run.PageNumber = 12;
    EXPECT_EQ(ExpandHeaderFooter(rig.Context(), false), QStringLiteral("- 12 - "));
    // The page count, and a listed folder given in place of the path.
    rig.settings.Footer = QStringLiteral("%n/%c %p");
    rig.run.PageCount = 17;
    // The third argument takes the place of settings.Path for %p; the calls without it use the
    // path itself.
    EXPECT_EQ(ExpandHeaderFooter(rig.Context(), false, QStringLiteral("/a/.../z")),
              QStringLiteral("12/17 /a/.../z"));
}

// Values inserted many times over cannot grow a header without bound: the
// text stops at the cap, ending in "...", and what comes before is intact.
TEST(ExpandHeaderFooterTest, AnExpandedHeaderIsCutAtTheCap) {
    ListingRig rig;
    // The path is 207 characters (a slash, 200 x and 6 of macros) and the filter name 4. A
    // thousand "%p%f" pairs after "head " would therefore come to 211,005 characters without the
    // cap.
    rig.settings.Path = u'/' + QString(200, u'x') + QStringLiteral("%f%f%f");
    rig.settings.FilterName = QStringLiteral("%g%g");
    rig.settings.Header =
        QStringLiteral("head ") + QString(1000, u'%').replace(u'%', QStringLiteral("%p%f"));
    const QString expanded = ExpandHeaderFooter(rig.Context(), true);
    // The three dots count towards the cap, so the cut text is exactly that long.
    EXPECT_EQ(expanded.size(), kMaxExpandedLength);
    EXPECT_TRUE(expanded.startsWith(QStringLiteral("head /xxx")));
    EXPECT_TRUE(expanded.endsWith(QStringLiteral("...")));
    // Spans the end of one path, the filter name and the start of the next path: macros inside
    // inserted values stay literal where values meet.
    EXPECT_TRUE(expanded.contains(QStringLiteral("x%f%f%f%g%g/x")));
}

// A cut never leaves half of a character outside the Basic Multilingual Plane.
TEST(ExpandHeaderFooterTest, TheCutKeepsSurrogatePairsWhole) {
    ListingRig rig;
    // Each emoji takes two UTF-16 units, so the path is two units over the cap. Keeping cap - 3
    // units before the dots would split the first emoji.
    rig.settings.Path =
        QString(kMaxExpandedLength - 4, u'a') + QString::fromUtf8("\U0001F600\U0001F600\U0001F600");
    rig.settings.Header = QStringLiteral("%p");
    const QString expanded = ExpandHeaderFooter(rig.Context(), true);
    // The split emoji is dropped whole, so the result is one unit shorter than the cap.
    EXPECT_EQ(expanded, QString(kMaxExpandedLength - 4, u'a') + QStringLiteral("..."));
}

struct FilterCase {
    bool name, size, date;
    const char* filterName;
    bool sizeMin;
    const char* expected;
};

TEST(DescribeFilterTest, JoinsTheActiveFilters) {
    const FilterCase cases[] = {
        {false, false, false, "*.*", true, ""},
        {true, false, false, "a*.txt,b*.doc", true, "a*.txt,b*.doc"},
        {false, true, false, "*.*", false, "<100 kb"},
        {false, true, false, "*.*", true, ">100 kb"},
        {true, false, true, "*.txt", true, "*.txt, 1/1/80 - 12/31/39"},
        {true, true, true, "*", true, "*, >100 kb, 1/1/80 - 12/31/39"},
    };
    for (const FilterCase& c : cases) {
        ListingRig rig;
        Settings& settings = rig.settings;
        // The fourth flag is on in every row; the first row shows that it adds no text.
        settings.Filter = {c.name, c.size, c.date, true};
        settings.FilterName = QString::fromUtf8(c.filterName);
        // True gives a lower bound, ">100 kb", and false an upper bound, "<100 kb".
        settings.FilterSizeMin = c.sizeMin;
        settings.FilterSize = 100;
        EXPECT_EQ(DescribeFilter(settings, rig.messages, rig.locale),
                  QString::fromUtf8(c.expected));
    }
}

// The folders left out whole come last, whichever tests are on, as the
// skip list holds them (blank pieces dropped).
TEST(DescribeFilterTest, NamesTheFoldersLeftOutLast) {
    const struct {
        bool name;
        const char* expected;
    } cases[] = {
        {true, "*.*, without folders @eaDir, .snapshot"},
        {false, "without folders @eaDir, .snapshot"},
    };
    for (const auto& c : cases) {
        ListingRig rig;
        rig.settings.Filter[kFilterName] = c.name;
        rig.settings.SkipFolders = QStringLiteral(" @eaDir,, .snapshot ,");
        EXPECT_EQ(DescribeFilter(rig.settings, rig.messages, rig.locale),
                  QString::fromUtf8(c.expected));
    }
}

TEST(MakeTotalsLineTest, SingularAndPluralWords) {
    struct Case {
        std::int32_t files, folders;
        std::uint64_t bytes;
        const char* expected;
    } const cases[] = {
        {1, 1, 5, "1 file in 1 directory, 5 b "},
        {0, 0, 0, "0 files in 0 directories, 0 b "},
        {2, 2, 2048, "2 files in 2 directories, 2,048 b "},
        {12345, 3, 123456789, "12345 files in 3 directories, 117 Mb"},
    };
    for (const Case& c : cases) {
        ListingRig rig;
        // RunTotals takes the bytes first, while the table rows start with files and folders.
        rig.run.Totals = RunTotals{c.bytes, c.files, c.folders};
        // Bytes are grouped but the file count is not. 123,456,789 bytes are about 117.7 Mb and
        // show as 117, cut rather than rounded. The one-letter unit is followed by a space.
        EXPECT_EQ(MakeTotalsLine(rig.Context()), QString::fromUtf8(c.expected));
    }
}

TEST(MakeFreeSpaceLineTest, FreeOfTotalOrEmptyWhenUnknown) {
    ListingRig rig;
    // Each amount gets its own unit: 1536 * 1024 * 1024 bytes show as 1,536 Mb, and 10240 * 1024 *
    // 1024 as 10 Gb.
    EXPECT_EQ(MakeFreeSpaceLine(rig.Context(), QStringLiteral("/data")),
              QStringLiteral("1,536 Mb free of 10 Gb."));
    rig.diskSpace = [](const QString&) { return std::optional<DiskSpace>(); };
    EXPECT_EQ(MakeFreeSpaceLine(rig.Context(), QStringLiteral("/data")), QString());
    // A pseudo file system reports a size of nothing: no line either.
    rig.diskSpace = [](const QString&) { return std::optional<DiskSpace>(DiskSpace{}); };
    EXPECT_EQ(MakeFreeSpaceLine(rig.Context(), QStringLiteral("/data")), QString());
    rig.diskSpace = QueryDiskSpace;
    EXPECT_EQ(MakeFreeSpaceLine(rig.Context(), QStringLiteral("/proc")), QString()) << "/proc";
}

TEST(MakeFreeSpaceLineTest, AsksTheRealFileSystem) {
    const TempFolder folder;
    const std::optional<DiskSpace> space = QueryDiskSpace(folder.path());
    // Must stop the test here on failure, because the next lines dereference space.
    ASSERT_TRUE(space);
    EXPECT_GT(space->totalBytes, 0u);
    EXPECT_LE(space->freeBytes, space->totalBytes);
    EXPECT_FALSE(QueryDiskSpace(folder.file(QStringLiteral("missing"))));
    ListingRig rig;
    rig.diskSpace = QueryDiskSpace;
    // The real amounts differ between machines, so only the closing full stop is checked.
    EXPECT_TRUE(MakeFreeSpaceLine(rig.Context(), folder.path()).endsWith(u'.'));
    EXPECT_EQ(MakeFreeSpaceLine(rig.Context(), folder.file(QStringLiteral("missing"))), QString());
}

TEST(ListingTextTest, ControlCharactersAndMarkup) {
    // The literal is split after \x7f because the following e is a hex digit and would otherwise
    // become part of the escape.
    const QString name = QStringLiteral(
        "a\tb\nc\rd\x7f"
        "e<f>&\"g' é");
    // Tab, line feed, carriage return and DEL each become one question mark; markup characters are
    // left for HtmlText.
    EXPECT_EQ(ListingText(name), QStringLiteral("a?b?c?d?e<f>&\"g' é"));
    EXPECT_EQ(HtmlText(name), QStringLiteral("a?b?c?d?e&lt;f&gt;&amp;&quot;g' é"));
    // Text that already looks escaped is escaped again, so HtmlText must be applied just once, to
    // the raw name.
    EXPECT_EQ(HtmlText(QStringLiteral("&amp;")), QStringLiteral("&amp;amp;"));
}

// A bidirectional formatting character would reorder the name and its
// neighbours: it shows as "?" in the text of every kind, by the general way
// and by the one-pass way of the text files alike.
TEST(ListingTextTest, BidirectionalControlsShowAsQuestionMarks) {
    const QString name = QStringLiteral("evil\u202etxt.exe \u2066x\u2069\u200e\u061c ü\u05d0");
    const QString shown = QStringLiteral("evil?txt.exe ?x??? ü\u05d0");
    EXPECT_EQ(ListingText(name), shown);
    std::string line = "> ";
    EXPECT_EQ(AppendListingUtf8(line, name), shown.size());
    EXPECT_EQ(line, "> " + shown.toStdString());
}

// Only a text with right-to-left letters is isolated, so that listings of
// every other name stay as they were.
TEST(ListingTextTest, RightToLeftTextsAloneAreIsolated) {
    const struct {
        QString text;
        bool rightToLeft;
    } cases[] = {
        {QStringLiteral("plain.txt"), false}, {QStringLiteral("Ünïcode café 日本 😀"), false},
        {QStringLiteral("שלום.txt"), true},  // Hebrew
        {QStringLiteral("a مرحبا"), true},   // Arabic
        {QStringLiteral("𐠀.bin"), true},     // Cypriot, beyond the first plane
        {QStringLiteral("12 ١٢"), false},    // Arabic-Indic digits are no letters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(HoldsRightToLeft(c.text), c.rightToLeft);
        EXPECT_EQ(IsolatedText(c.text),
                  c.rightToLeft ? QChar(0x2068) + c.text + QChar(0x2069) : c.text);
        EXPECT_EQ(IsolatedHtmlText(c.text + u'<'),
                  c.rightToLeft ? QStringLiteral("<bdi>") + c.text + QStringLiteral("&lt;</bdi>")
                                : c.text + QStringLiteral("&lt;"));
    }
    // In a path each such name is isolated on its own, so that two of them
    // cannot trade places across the separator between them.
    const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
    const QString arabic = QStringLiteral("\u0645\u0631\u062d\u0628\u0627");
    const QString fsi(QChar(0x2068));
    const QString pdi(QChar(0x2069));
    const QString srv = QStringLiteral("/srv/");
    EXPECT_EQ(IsolatedText(srv + hebrew + u'/' + arabic + QStringLiteral("/a.txt")),
              srv + fsi + hebrew + pdi + u'/' + fsi + arabic + pdi + QStringLiteral("/a.txt"));
    EXPECT_EQ(IsolatedHtmlText(QStringLiteral("/a&b/") + hebrew + u'/'),
              QStringLiteral("/a&amp;b/<bdi>") + hebrew + QStringLiteral("</bdi>/"));
}

}  // namespace
}  // namespace zorvel::test

namespace zorvel::test {
namespace {

// A header of 10,000 characters full of macros: every one is expanded, in
// the text file's first line and in the HTML page alike.
TEST(LongHeaderTest, TenThousandCharactersWithMacrosAreExpandedInFull) {
    Tree tree;
    tree.File(QStringLiteral("a.txt"), 1);
    const QString piece = QStringLiteral("%d %t <%p> %g %n & ");
    QString header;
    while (header.size() < 10000)
        header += piece;
    // The loop adds whole pieces, so the division is exact: 19 characters a piece give 527 pieces
    // and 10,013 characters. Each piece holds one %p.
    const qsizetype pieces = header.size() / piece.size();
    const TempFolder out;
    for (const OutputKind kind : {OutputKind::FixedText, OutputKind::Html}) {
        ListingRig rig;
        rig.settings.Path = tree.root();
        rig.settings.Header = header;
        const QString file =
            out.file(kind == OutputKind::Html ? QStringLiteral("l.html") : QStringLiteral("l.txt"));
        ASSERT_EQ(rig.Produce(kind, file), RunOutcome::Done);
        const QString written = rig.Read();
        const QString firstLine = written.left(written.indexOf(u'\r'));
        // The angle brackets tie the count to the header's <%p>, so the root path appearing
        // elsewhere in the listing is not counted. The HTML page has them escaped.
        const QString path = kind == OutputKind::Html
                                 ? QStringLiteral("&lt;") + tree.root() + QStringLiteral("&gt;")
                                 : u'<' + tree.root() + u'>';
        // The page shows the header as its title and above the listing.
        const qsizetype shown = kind == OutputKind::Html ? 2 : 1;
        // Expects 527 copies in the text file and 1,054 in the page. A cap too low for this header
        // would lose some of them.
        EXPECT_EQ(written.count(path), shown * pieces) << static_cast<int>(kind);
        EXPECT_FALSE(written.contains(QStringLiteral("%p"))) << static_cast<int>(kind);
        if (kind == OutputKind::FixedText) {
            EXPECT_GT(firstLine.size(), header.size());
        }
    }
}

}  // namespace
}  // namespace zorvel::test

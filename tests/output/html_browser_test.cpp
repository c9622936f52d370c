// SPDX-License-Identifier: GPL-3.0-or-later
// HTML listings opened in a real browser: headless Chromium loads the page,
// runs whatever scripts it holds, and prints the resulting document. Names
// built to inject markup must come out as plain text, with every row of the
// listing there and non-ASCII names intact.

#include <unistd.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "output/headless_browser.h"
#include "output/listing_rig.h"
#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel::test {

namespace {

// Text as the browser's document dump writes it.
QString DomText(const QString& text) {
    QString escaped = text;
    // The ampersand goes first: replaced last, it would also catch the one in "&lt;" just made
    // from "<" and give "&amp;lt;".
    escaped.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(QChar(0xA0), QStringLiteral("&nbsp;"));
    return escaped;
}

// An attribute value as the dump writes it.
QString DomAttribute(const QString& value) {
    // A double quote needs escaping only inside an attribute, where it would end the value, so it
    // is added here and left out of DomText. The text a"b< becomes a&quot;b&lt;.
    return DomText(value).replace(u'"', QStringLiteral("&quot;"));
}

// The text of a document dump's markup-free piece.
QString PlainText(const QString& dumped) {
    QString text = dumped;
    // The ampersand comes last here, the reverse of DomText. A name shown as "&amp;lt;" then ends
    // as "&lt;", where the other order would turn it into "<".
    text.replace(QStringLiteral("&nbsp;"), QString(QChar(0xA0)))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

QString PageTitle(const QString& dom) {
    // The dot must match line ends too, because the writer puts the title's text on a line of its
    // own. Those line ends are what trimmed() takes off afterwards. A page without a title gives
    // an empty string.
    const QRegularExpression title(QStringLiteral("<title>(.*)</title>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    return PlainText(title.match(dom).captured(1)).trimmed();
}

// The first cell of every data row, sorted.
QStringList FirstCells(const QString& dom) {
    QStringList cells;
    // The lazy group stops at the first "</td>", so later cells stay out of the match. The writer
    // leaves "</td>" out and the browser's dump supplies it. Heads rows start with "<th>" and so
    // never match.
    const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td>"));
    for (const QRegularExpressionMatch& match : row.globalMatch(dom))
        cells.append(PlainText(match.captured(1)));
    // Sorting both this list and the expected one makes the comparison blind to row order, yet
    // still strict about missing, extra and repeated cells.
    cells.sort();
    return cells;
}

// Each level adds three no-break spaces: level 1 puts three before the name, level 0 none.
QString Indented(int level, const QString& name) {
    return QString(3 * level, QChar(0xA0)) + name;
}

const QString kAlertName = QStringLiteral("<img src=x onerror=alert(1)>.txt");
// Should this handler ever run, it would change document.title, which the title check of the test
// then notices. The name holds no slash, as a file name on Linux cannot.
const QString kTitleName = QStringLiteral("<img src=x onerror=\"document.title='pwned'\">.txt");
const QString kSvgFolder = QStringLiteral("<svg onload=\"document.title='pwned'\">");
const QString kInnerName = QStringLiteral("a&b.txt");
const QString kCafe = QStringLiteral("café");
const QString kUnicodeFolder = QStringLiteral("Ünïcode");
const QString kJapaneseName = QStringLiteral("日本語.txt");
// "%p" stands for the root folder, so the expected title is this text with the root put in its
// place.
const QString kHostileHeader = QStringLiteral("<img src=x onerror=\"document.title='pwned'\"> %p");
// Unescaped, the quote and ">" would close the face attribute and the font tag, and the rest would
// become an element of its own.
const QString kHostileFont =
    QStringLiteral("Mono\"><img src=x onerror=\"document.title='pwned'\">");

// What the page of one format must show: the first cells of its data rows,
// its number of tables (one heads row each), and texts found elsewhere.
struct ExpectedPage {
    // Sorted, as FirstCells returns its list sorted.
    QStringList firstCells;
    int tables = 0;
    // Plain text here; the test passes it through DomText before searching the dump.
    QStringList texts;
};

ExpectedPage ExpectedFor(ListFormat format, const QString& root) {
    // The first cells of a block's spacer and summary rows.
    const QString spacer = QString(QChar(0xA0));
    const QString summary = Indented(1, QString());
    // Folders and files of the root together. Their order does not matter, as the finished list is
    // sorted.
    const QStringList rootEntries = {kAlertName, kTitleName, kCafe, kSvgFolder, kUnicodeFolder};
    ExpectedPage page;
    switch (format) {
        case ListFormat::NoSubdirectories:
            // Seven cells: five entries, then one spacer and one summary row.
            page.firstCells = rootEntries + QStringList{spacer, summary};
            page.tables = 1;
            break;
        case ListFormat::IncludeSubdirectories:
            // Three blocks, one for the root and one for each subfolder: 5 + 2 cells for the root
            // and 1 + 2 for each of the others, 13 in all.
            page.firstCells =
                rootEntries + QStringList{spacer,  summary,       kInnerName, spacer,
                                          summary, kJapaneseName, spacer,     summary};
            page.tables = 3;
            // The subfolders' paths stand outside the data rows, so the first cells cannot prove
            // them.
            page.texts = {root + u'/' + kSvgFolder, root + u'/' + kUnicodeFolder};
            break;
        case ListFormat::TreeStyle:
            // One table for the whole tree, with no spacer or summary rows. Files inside the two
            // folders are at level 1.
            page.firstCells =
                rootEntries + QStringList{Indented(1, kInnerName), Indented(1, kJapaneseName)};
            page.tables = 1;
            break;
        case ListFormat::DirectoryView:
            // Only folders have rows here, and the root appears by its full path without indent.
            page.firstCells = {root, Indented(1, kSvgFolder), Indented(1, kUnicodeFolder)};
            page.tables = 1;
            break;
        case ListFormat::FullPathList:
            // This format has no table, so firstCells stays empty and tables stays 0; the test
            // then also proves that no row appears. The seven full paths are looked up as texts.
            for (const QString& name : rootEntries)
                page.texts.append(root + u'/' + name);
            page.texts.append(root + u'/' + kSvgFolder + u'/' + kInnerName);
            page.texts.append(root + u'/' + kUnicodeFolder + u'/' + kJapaneseName);
            break;
    }
    page.firstCells.sort();
    return page;
}

struct BrowserCase {
    ListFormat format;
};

// GoogleTest finds this by the namespace of BrowserCase and uses it to describe the parameter in
// its messages.
void PrintTo(const BrowserCase& page, std::ostream* out) {
    *out << "format " << static_cast<int>(page.format);
}

class HtmlBrowserTest : public ::testing::TestWithParam<BrowserCase> {};

TEST_P(HtmlBrowserTest, HostileNamesStayTextAndEveryRowIsShown) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";

    Tree tree;
    tree.File(kAlertName);
    tree.File(kTitleName);
    tree.File(kCafe);
    tree.File(kSvgFolder + u'/' + kInnerName);
    tree.File(kUnicodeFolder + u'/' + kJapaneseName);
    ListingRig rig;
    rig.settings.Path = tree.root();
    rig.settings.Header = kHostileHeader;
    rig.settings.FontName = kHostileFont;
    rig.UseFormat(GetParam().format);
    // The page goes to a folder apart from the tree, so that it cannot turn up in its own listing.
    const TempFolder pages;
    const QString page = pages.file(QStringLiteral("listing.html"));
    ASSERT_EQ(rig.Produce(OutputKind::Html, page), RunOutcome::Done);

    const std::optional<QString> dom = browser.DumpDom(page);
    // Fatal, because every check below reads through the optional.
    ASSERT_TRUE(dom.has_value());

    // No script ran and no element came from a name or a setting.
    QString header = kHostileHeader;
    EXPECT_EQ(PageTitle(*dom), header.replace(QStringLiteral("%p"), tree.root()));
    // In text the dump writes "<" as "&lt;", so a raw "<img" can only come from a real element.
    EXPECT_FALSE(dom->contains(QStringLiteral("<img"))) << dom->toStdString();
    EXPECT_FALSE(dom->contains(QStringLiteral("<svg"))) << dom->toStdString();
    // The whole hostile font name must come back as one attribute value, which shows that its
    // quote did not end the attribute early.
    EXPECT_TRUE(dom->contains(QStringLiteral("<font face=\"") + DomAttribute(kHostileFont) + u'"'))
        << dom->toStdString();

    const ExpectedPage expected = ExpectedFor(GetParam().format, tree.root());
    EXPECT_EQ(FirstCells(*dom), expected.firstCells);
    // Counted apart from the data rows, as FirstCells passes over heads rows.
    EXPECT_EQ(dom->count(QStringLiteral("<tr><th>")), expected.tables);
    for (const QString& text : expected.texts)
        EXPECT_TRUE(dom->contains(DomText(text))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, HtmlBrowserTest,
                         ::testing::Values(BrowserCase{ListFormat::NoSubdirectories},
                                           BrowserCase{ListFormat::IncludeSubdirectories},
                                           BrowserCase{ListFormat::TreeStyle},
                                           BrowserCase{ListFormat::DirectoryView},
                                           BrowserCase{ListFormat::FullPathList}),
                         [](const ::testing::TestParamInfo<BrowserCase>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite; the format's number meets both.
                             return "Format" + std::to_string(static_cast<int>(info.param.format));
                         });

}  // namespace

}  // namespace zorvel::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of web page listings taken by headless Chromium: every format in
// light and dark colours at desktop width and on a phone's width, kept in
// the build tree (tests/web-page-screenshots) to be looked at. The test
// checks what a picture can show without a person: the colours follow the
// colour scheme, and the page is drawn. A long listing printed from the
// dark scheme comes out on white paper with the column heads on every page;
// one drawn from data prints the rows drawn and says how to get the rest.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "output/headless_browser.h"
#include "output/listing_rig.h"
#include "support/test_files.h"

namespace zorvel::test {

namespace {

// qGray weighs the three channels into one value from 0 (black) to 255 (white), and the limits 60,
// 200 and 240 in the tests are on that scale. Alpha plays no part.
int Lightness(QRgb pixel) {
    return qGray(pixel);
}

// How many colours a picture holds; a blank page has one.
int Colours(const QImage& image) {
    QSet<QRgb> colours;
    // Every third pixel each way is enough and keeps the count quick: a 1000 by 700 picture gives
    // 334 x 234 = 78,156 samples. An image that failed to load has no height and yields 0.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

// A failure is recorded here with the tool's error text, but that does not stop the calling test,
// so callers assert on the returned value before they use it.
std::optional<QByteArray> RunTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    // The wait also returns false when the program could not be started, so a tool that is not
    // installed ends up here too.
    if (!tool.waitForFinished(kBrowserTimeoutMs) || tool.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << tool.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return tool.readAllStandardOutput();
}

// A small tree with a bit of everything a listing shows.
void FillTree(Tree& tree) {
    tree.File(QStringLiteral("readme.txt"), 1'234);
    // Long enough to press against the 390 pixel width of the phone picture.
    tree.File(QStringLiteral("a rather long file name that needs room to be shown.text"), 42);
    tree.File(QStringLiteral("Docs/report.pdf"), 123'456);
    tree.File(QStringLiteral("Docs/Sub/deep notes.txt"), 5'000);
    tree.File(QStringLiteral("Photos/holiday.jpg"), 2'000'000);
    tree.File(QStringLiteral("Photos/portrait.png"), 40'000);
    tree.File(QStringLiteral("Ünïcode/日本語.txt"), 99'999);
}

// The name becomes part of the picture's file name, so two shots with the same name would
// overwrite each other.
struct Shot {
    const char* name;
    int width;
    int height;
    bool dark;
};

// The phone is pictured in light colours only, so it falls under the bright background check.
constexpr Shot kShots[] = {
    {"light", 1000, 700, false},
    {"dark", 1000, 700, true},
    {"phone", 390, 800, false},
};

TEST(WebPageScreenshotTest, EveryFormatIsDrawnInLightAndDarkColoursAndOnAPhone) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    const QString folder = QStringLiteral(ZORVEL_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    Tree tree;
    FillTree(tree);
    // The numbers are cast to ListFormat, so a format added after 4 is not pictured until this
    // bound moves.
    for (int format = 0; format <= 4; ++format) {
        ListingRig rig;
        rig.settings.Path = tree.root();
        rig.settings.FShow = {true, false, true, true, true};
        rig.UseFormat(static_cast<ListFormat>(format));
        const QString page = folder + QStringLiteral("/format%1.html").arg(format);
        ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
        // The page is written once and pictured three times, so a difference between light and
        // dark can only come from how the page answers the colour scheme.
        for (const Shot& shot : kShots) {
            const QString png =
                folder +
                QStringLiteral("/format%1-%2.png").arg(format).arg(QString::fromLatin1(shot.name));
            // The folder outlives the test run. Without this, a picture from an earlier run could
            // pass the checks below when no new one was written.
            QFile::remove(png);
            ASSERT_TRUE(browser.Screenshot(page, png, shot.width, shot.height, shot.dark));
            const QImage image(png);
            ASSERT_FALSE(image.isNull()) << png.toStdString();
            EXPECT_EQ(image.width(), shot.width);
            // A point this close to the corner is taken as page background. A mid grey such as 128
            // fails both limits.
            const int background = Lightness(image.pixel(2, 2));
            if (shot.dark)
                EXPECT_LT(background, 60) << png.toStdString();
            else
                EXPECT_GT(background, 200) << png.toStdString();
            EXPECT_GT(Colours(image), 8) << png.toStdString() << " shows nothing";
        }
    }
}

TEST(WebPageScreenshotTest, APrintedListingIsDarkOnWhiteWithItsHeadsOnEveryPage) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    Tree tree;
    for (int i = 0; i < 150; ++i)
        tree.File(QStringLiteral("file %1.txt").arg(i, 3, 10, QChar(u'0')), i * 100);
    ListingRig rig;
    rig.settings.Path = tree.root();
    rig.UseFormat(ListFormat::NoSubdirectories);
    const TempFolder out;
    const QString page = out.file(QStringLiteral("listing.html"));
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
    const QString pdf = out.file(QStringLiteral("listing.pdf"));
    // The last argument asks for the dark scheme, which makes the white paper checked below a real
    // result.
    ASSERT_TRUE(browser.PrintToPdf(page, pdf, true));

    const std::optional<QByteArray> info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.has_value());
    const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    // If the line is missing, the capture is empty and converts to 0, which the next assertion
    // rejects.
    const int pages = pagesLine.match(QString::fromUtf8(*info)).captured(1).toInt();
    ASSERT_GE(pages, 2);
    for (int number = 1; number <= pages; ++number) {
        const QString n = QString::number(number);
        // Equal first and last page numbers extract one page alone, and the final dash sends its
        // text to standard output, which RunTool returns. Text of the whole document would show
        // the heads only somewhere.
        const std::optional<QByteArray> text = RunTool(
            QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                          QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(text->contains("Date/Time")) << "page " << number << ":\n"
                                                 << text->toStdString();
    }
    // pdftoppm adds the extension itself, and with -singlefile it adds no page number, so the
    // picture is first.png.
    const QString prefix = out.file(QStringLiteral("first"));
    ASSERT_TRUE(RunTool(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix})
                    .has_value());
    const QImage paper(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(paper.isNull());
    // Three pixels at 40 dots per inch are about 2 mm, so both points lie at the very edge of the
    // sheet, where a dark page background would show.
    EXPECT_GT(Lightness(paper.pixel(paper.width() / 2, paper.height() - 3)), 240);
    EXPECT_GT(Lightness(paper.pixel(3, 3)), 240);
}

// A folder drawn from data holds most of its rows as data only: on paper
// the rows drawn come out, without the room the page keeps on screen for
// the others, which would be thousands of blank pages, and a note tells
// that the PDF kind prints the whole listing.
TEST(WebPageScreenshotTest, APrintedDrawnListingPrintsItsDrawnRowsAndSaysSo) {
    const HeadlessBrowser browser;
    if (!browser.Installed())
        GTEST_SKIP() << "chromium is not installed; tools/install-deps.sh installs it";
    Tree tree;
    for (int i = 0; i < 5'001; ++i)
        tree.File(QStringLiteral("file %1.txt").arg(i, 4, 10, QChar(u'0')), i);
    ListingRig rig;
    rig.settings.Path = tree.root();
    rig.UseFormat(ListFormat::NoSubdirectories);
    const TempFolder out;
    const QString page = out.file(QStringLiteral("listing.html"));
    ASSERT_EQ(rig.Produce(OutputKind::WebPage, page), RunOutcome::Done);
    const QString pdf = out.file(QStringLiteral("listing.pdf"));
    ASSERT_TRUE(browser.PrintToPdf(page, pdf, false));

    const std::optional<QByteArray> info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.has_value());
    const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    const int pages = pagesLine.match(QString::fromUtf8(*info)).captured(1).toInt();
    EXPECT_GE(pages, 1);
    EXPECT_LE(pages, 5);
    const std::optional<QByteArray> text =
        RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.has_value());
    const QString printed = QString::fromUtf8(*text).simplified();
    EXPECT_TRUE(printed.contains(QStringLiteral("only the rows drawn on screen")))
        << printed.left(400).toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("file 0000.txt")));
    EXPECT_FALSE(printed.contains(QStringLiteral("Search this folder")));
}

}  // namespace

}  // namespace zorvel::test

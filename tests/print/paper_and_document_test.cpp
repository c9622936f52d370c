// SPDX-License-Identifier: GPL-3.0-or-later
// The paper of printed pages and the PDF document kind, read back from the
// PDF: the queue's own default paper (A4, Letter), the PaperSize setting
// over it, the locale's paper without a printer; and the pages' mends: the
// page count in the footer, continued headings, closing lines above the
// footer, the MS-DOS name column cut, long paths shortened in the header and
// wrapped in the full-path list.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>

#include "print/print_rig.h"
#include "settings/message_ids.h"
#include "support/qt_printers.h"

namespace zorvel::test {
namespace {

// Points of a sheet, as pdfinfo gives them.
struct PageSize {
    double width = 0;
    double height = 0;
};

QString PdfInfo(const QString& pdf) {
    return RunTool(QStringLiteral("pdfinfo"), {pdf}).out;
}

PageSize PageSizeOf(const QString& pdf) {
    static const QRegularExpression size(QStringLiteral(R"(^Page size:\s+([\d.]+) x ([\d.]+) pts)"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = size.match(PdfInfo(pdf));
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

QString InfoField(const QString& pdf, const QString& field) {
    const QRegularExpression line(QStringLiteral("^") + field + QStringLiteral(R"(:\s+(.*)$)"),
                                  QRegularExpression::MultilineOption);
    return line.match(PdfInfo(pdf)).captured(1).trimmed();
}

// The words of one page, top to bottom.
std::vector<PdfWord> PageWords(const std::vector<PdfWord>& words, int page) {
    std::vector<PdfWord> onPage;
    std::copy_if(words.begin(), words.end(), std::back_inserter(onPage),
                 [page](const PdfWord& word) { return word.page == page; });
    return onPage;
}

// The text of each line of a page (words within a point of one another in
// height), top to bottom.
QStringList PageLines(const std::vector<PdfWord>& words, int page) {
    std::vector<PdfWord> onPage = PageWords(words, page);
    std::stable_sort(onPage.begin(), onPage.end(), [](const PdfWord& a, const PdfWord& b) {
        return a.yMin < b.yMin - 1 || (std::abs(a.yMin - b.yMin) <= 1 && a.xMin < b.xMin);
    });
    QStringList lines;
    double y = -100;
    for (const PdfWord& word : onPage) {
        if (std::abs(word.yMin - y) > 1) {
            lines.append(word.text);
            y = word.yMin;
        } else {
            lines.last() += u' ' + word.text;
        }
    }
    return lines;
}

class PaperTest : public ::testing::Test {
  protected:
    PaperTest() {
        tree_.File(QStringLiteral("a-file-with-a-name-that-fills-most-of-the-line-2024.txt"), 10);
        tree_.File(QStringLiteral("b.txt"), 20);
        rig_.settings.Path = tree_.root();
        rig_.UseFormat(ListFormat::IncludeSubdirectories);
        rig_.settings.FShow = {true, true, true, true, true};
    }

    QString PrintToPdf() {
        const QString pdf = folder_.file(QStringLiteral("pages.pdf"));
        EXPECT_EQ(rig_.Print(pdf), RunOutcome::Done) << rig_.failure.toStdString();
        return pdf;
    }

    Tree tree_;
    TempFolder folder_;
    PrintRig rig_;
};

TEST_F(PaperTest, PagesTakeThePaperTheQueueDefaultsToAndKeepEveryLineOnIt) {
    const struct {
        const char* queue;
        const char* paper;  // PaperSize
        PageSize size;
    } cases[] = {
        {"A4", "Printer default", {595.3, 841.9}},
        {"Letter", "Printer default", {612, 792}},
        {"Test", "Printer default", {612, 792}},
        // The setting overrides the queue's own paper.
        {"Test", "A4", {595.3, 841.9}},
        {"A4", "Legal", {612, 1008}},
        {"A4", "A5", {419.5, 595.3}},
    };
    for (const auto& c : cases) {
        rig_.settings.PrinterName = QString::fromLatin1(c.queue);
        rig_.settings.PaperSize = QString::fromLatin1(c.paper);
        const QString pdf = PrintToPdf();
        const PageSize size = PageSizeOf(pdf);
        EXPECT_NEAR(size.width, c.size.width, 0.5) << c.queue << " " << c.paper;
        EXPECT_NEAR(size.height, c.size.height, 0.5) << c.queue << " " << c.paper;
        // No word reaches past the paper's printable strip.
        const double strip = PrintRig::MmToPoints(rig_.layout.offsets.RightOffset);
        const std::vector<PdfWord> words = ReadWords(pdf);
        ASSERT_FALSE(words.empty());
        for (const PdfWord& word : words) {
            EXPECT_GE(word.xMin, 0) << word.text.toStdString();
            EXPECT_LE(word.xMax, size.width - strip + 0.01)
                << c.queue << " " << c.paper << ": " << word.text.toStdString();
        }
    }
}

TEST_F(PaperTest, AQueueSetToLetterThroughItsDriverGetsLetterWhateverItsMediaDefaultSays) {
    // Set to Letter through the driver's PageSize, with a media-default
    // that names no paper ("") or none the queue offers: its media-col
    // default and its driver's default page size say Letter, and the
    // locale's A4 is not taken.
    rig_.locale = QLocale(QLocale::German, QLocale::Germany);
    rig_.device.SetPaperLocale(rig_.locale);
    for (const char* mediaDefault : {"media-default=", "media-default=none"}) {
        const QString queue = kOwnQueuePrefix + QStringLiteral("LetterByDriver");
        ASSERT_NO_FATAL_FAILURE(
            AddQueue(queue, {QStringLiteral("-o"), QStringLiteral("PageSize=Letter"),
                             QStringLiteral("-o"), QString::fromLatin1(mediaDefault)}));
        rig_.settings.PrinterName = queue;
        const PageSize size = PageSizeOf(PrintToPdf());
        EXPECT_NEAR(size.width, 612, 0.5) << mediaDefault;
        EXPECT_NEAR(size.height, 792, 0.5) << mediaDefault;
        RemoveQueue(queue);
    }
}

TEST_F(PaperTest, TheChosenPaperIsAskedOfThePrinterAndTheFirstBinAsksForNoTray) {
    rig_.settings.PaperSize = QStringLiteral("A4");
    ASSERT_EQ(rig_.Print(), RunOutcome::Done) << rig_.failure.toStdString();
    JobAttributes job = ReadFinishedJob(QStringLiteral("Test"), rig_.device.LastJobId());
    EXPECT_EQ(job[QStringLiteral("media")], QStringLiteral("iso_a4_210x297mm"));
    // The defaults: normal quality, the printer's own tray.
    EXPECT_EQ(job[QStringLiteral("print-quality")], QStringLiteral("normal"));
    EXPECT_EQ(job[QStringLiteral("media-source")], QString());
    EXPECT_EQ(job[QStringLiteral("job-state")], QStringLiteral("completed"));
}

// The PDF document kind, made without any printer.
class PdfDocumentTest : public PaperTest {
  protected:
    QString Produce() {
        const QString pdf = folder_.file(QStringLiteral("listing.pdf"));
        EXPECT_EQ(rig_.Produce(OutputKind::Pdf, pdf), RunOutcome::Done)
            << rig_.failure.toStdString();
        return pdf;
    }
};

TEST_F(PdfDocumentTest, PrinterDefaultIsTheLocalesPaper) {
    const struct {
        QLocale locale;
        const char* paper;
        PageSize size;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "Printer default", {612, 792}},
        {QLocale(QLocale::French, QLocale::Canada), "Printer default", {612, 792}},
        {QLocale(QLocale::Spanish, QLocale::Chile), "Printer default", {612, 792}},
        {QLocale(QLocale::German, QLocale::Germany), "Printer default", {595.3, 841.9}},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "Printer default", {595.3, 841.9}},
        {QLocale(QLocale::English, QLocale::UnitedStates), "A3", {841.9, 1190.6}},
    };
    for (const auto& c : cases) {
        rig_.locale = c.locale;
        rig_.settings.PaperSize = QString::fromLatin1(c.paper);
        const PageSize size = PageSizeOf(Produce());
        EXPECT_NEAR(size.width, c.size.width, 0.5) << c.locale.name().toStdString();
        EXPECT_NEAR(size.height, c.size.height, 0.5) << c.locale.name().toStdString();
    }
}

TEST_F(PdfDocumentTest, HoldsThePrintedPagesAsRealTextInEmbeddedFonts) {
    rig_.settings.Port = false;
    const QString pdf = Produce();
    EXPECT_EQ(InfoField(pdf, QStringLiteral("Title")), tree_.root());
    EXPECT_EQ(InfoField(pdf, QStringLiteral("Creator")), QStringLiteral("Zorvel"));
    // Landscape Letter.
    const PageSize size = PageSizeOf(pdf);
    EXPECT_NEAR(size.width, 792, 0.5);
    EXPECT_NEAR(size.height, 612, 0.5);
    const QString text = ReadPages(pdf).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("b.txt")));
    EXPECT_TRUE(text.contains(rig_.messages.msg(kMsgFolderHeading)));
    // Courier New is drawn with its metric twin, embedded.
    const ToolResult fonts = RunTool(QStringLiteral("pdffonts"), {pdf});
    const QStringList rows = fonts.out.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty()) << fonts.out.toStdString();
    for (const QString& row : rows) {
        EXPECT_TRUE(row.contains(QStringLiteral("LiberationMono"))) << row.toStdString();
        // The "emb" column.
        EXPECT_TRUE(row.contains(QRegularExpression(QStringLiteral(R"(\s+yes\s+(yes|no)\s+)"))))
            << row.toStdString();
    }
}

TEST_F(PdfDocumentTest, NamesInEveryScriptComeBackFromTheTextLayerAsWritten) {
    // CJK ideographs that fonts also map from Kangxi radicals, Hangul,
    // emoji beyond the first plane, and accented Latin.
    const QStringList names{QStringLiteral("文件日本.txt"), QStringLiteral("한국어.txt"),
                            QStringLiteral("🎉party😀.txt"), QStringLiteral("Crème brûlée.txt")};
    for (const QString& name : names)
        tree_.File(name, 1);
    const QString pdf = Produce();
    const QString text = ReadPages(pdf).join(u'\n');
    for (const QString& name : names)
        EXPECT_TRUE(text.contains(name)) << name.toStdString() << "\n" << text.toStdString();
    // The mended file is still whole: its streams, lengths and table.
    const ToolResult check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_EQ(PageCount(pdf), 1);
}

TEST_F(PdfDocumentTest, TheFooterCountsThePagesAndAFolderThatGoesOnSaysSo) {
    for (int i = 0; i < 150; ++i)
        tree_.File(QStringLiteral("sub/entry-%1.txt").arg(i, 3, 10, QLatin1Char('0')), i);
    rig_.settings.Footer = QStringLiteral("Page %n of %c");
    const QString pdf = Produce();
    const int pages = PageCount(pdf);
    ASSERT_GE(pages, 3);
    const std::vector<PdfWord> words = ReadWords(pdf);
    const QString heading = rig_.messages.msg(kMsgFolderHeading);
    const QString continued = rig_.messages.msg(kMsgContinued);
    for (int page = 1; page <= pages; ++page) {
        const QStringList lines = PageLines(words, page);
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.last(), QStringLiteral("Page %1 of %2").arg(page).arg(pages));
        if (page == 1)
            continue;
        // Below the header: the folder's heading, marked, and its heads.
        EXPECT_TRUE(lines[1].startsWith(heading) && lines[1].endsWith(continued))
            << page << ": " << lines[1].toStdString();
        EXPECT_TRUE(lines[2].startsWith(rig_.messages.msg(kMsgNameHead))) << lines[2].toStdString();
    }
}

TEST_F(PdfDocumentTest, TreeStyleFollowOnPagesNameTheFolderTheyContinue) {
    for (int i = 0; i < 150; ++i)
        tree_.File(QStringLiteral("sub/deeper/entry-%1.txt").arg(i, 3, 10, QLatin1Char('0')), i);
    rig_.UseFormat(ListFormat::TreeStyle);
    const QString pdf = Produce();
    ASSERT_GE(PageCount(pdf), 2);
    const QStringList lines = PageLines(ReadWords(pdf), 2);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], rig_.messages.msg(kMsgFolderHeading) + u' ' + tree_.root() +
                            QStringLiteral("/sub/deeper ") + rig_.messages.msg(kMsgContinued));
}

TEST_F(PdfDocumentTest, ClosingLinesStayAboveTheFooter) {
    // At 18 pt the closing lines of some of these folders fall where the
    // last body lines of a page end.
    rig_.settings.FontSize = 18;
    rig_.settings.FShow = {true, false, true, true, false};
    for (int files = 16; files <= 30; ++files) {
        Tree tree;
        for (int i = 0; i < files; ++i)
            tree.File(QStringLiteral("f%1.txt").arg(i), 1);
        rig_.settings.Path = tree.root();
        const QString pdf = Produce();
        const std::vector<PdfWord> words = ReadWords(pdf);
        for (int page = 1; page <= PageCount(pdf); ++page) {
            std::vector<PdfWord> onPage = PageWords(words, page);
            // The footer is the lowest line.
            const auto footer = std::max_element(
                onPage.begin(), onPage.end(),
                [](const PdfWord& a, const PdfWord& b) { return a.yMin < b.yMin; });
            for (const PdfWord& word : onPage) {
                if (std::abs(word.yMin - footer->yMin) > 0.5) {
                    EXPECT_LE(word.yMax, footer->yMin + 0.01)
                        << files << " files, page " << page << ": " << word.text.toStdString();
                }
            }
        }
        const QString text = ReadPages(pdf).join(u'\n');
        EXPECT_TRUE(text.contains(QStringLiteral("free of"))) << files;
    }
}

TEST_F(PdfDocumentTest, NothingRunsIntoTheNextColumnOrOffThePaper) {
    const QString longName = QStringLiteral(
        "a-report-about-the-year-with-every-figure-and-table_2024_final_version.txt");
    tree_.File(longName, 5);
    // A listed folder whose path is wider than the header's line.
    QString deep = QStringLiteral("listed");
    for (int i = 0; i < 12; ++i)
        deep += QStringLiteral("/a-folder-with-a-long-name-%1").arg(i);
    tree_.File(deep + QStringLiteral("/inside.txt"), 1);
    rig_.settings.Header = QStringLiteral("%p");
    const double pageWidth = 612;

    // The MS-DOS name column: the whole long name on Linux, cut to its
    // column, ending before the size column.
    rig_.settings.Path = tree_.root();
    std::vector<PdfWord> words = ReadWords(Produce());
    const auto dos = std::find_if(words.begin(), words.end(), [](const PdfWord& word) {
        return word.text.startsWith(QStringLiteral("a-rep")) && word.xMin > 100;
    });
    ASSERT_NE(dos, words.end());
    EXPECT_TRUE(dos->text.endsWith(QStringLiteral("....txt"))) << dos->text.toStdString();
    for (const PdfWord& word : words) {
        if (&word != &*dos && word.page == dos->page && std::abs(word.yMin - dos->yMin) < 0.5 &&
            word.xMin > dos->xMin) {
            EXPECT_LT(dos->xMax, word.xMin) << word.text.toStdString();
        }
    }

    // The header shortens the listed folder in its middle; the full-path
    // list goes on below with the rest of a long path.
    rig_.settings.Path = tree_.Path(deep);
    rig_.UseFormat(ListFormat::FullPathList);
    const QString pdf = Produce();
    words = ReadWords(pdf);
    const QStringList lines = PageLines(words, 1);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("...")) &&
                lines[0].endsWith(QStringLiteral("a-folder-with-a-long-name-11")))
        << lines[0].toStdString();
    for (const PdfWord& word : words)
        EXPECT_LE(word.xMax, pageWidth - PrintRig::MmToPoints(rig_.settings.MarginRight) + 0.01)
            << word.text.toStdString();
    // Each line of the path but its last ends after a "/".
    for (qsizetype i = 1; i + 2 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith(u'/')) << lines[i].toStdString();
    const QString joined = lines.mid(1).join(QString()).remove(u' ');
    EXPECT_TRUE(joined.contains(tree_.Path(deep + QStringLiteral("/inside.txt"))))
        << joined.toStdString();
}

}  // namespace
}  // namespace zorvel::test

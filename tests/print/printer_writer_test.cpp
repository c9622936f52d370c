// SPDX-License-Identifier: GPL-3.0-or-later
// Printed listings read back from their PDF pages: where the writer puts
// columns, heads and frames, where it breaks pages, and how it cuts what
// does not fit. Expected positions come from the printer's own font metrics
// (Courier New, which fontconfig resolves to Liberation Mono) on the test
// queue's US Letter paper with its 4.23 mm strips.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "output/output_kinds.h"
#include "print/print_rig.h"
#include "support/qt_printers.h"

namespace zorvel::test {
namespace {

// Positions agree to a hundredth of a point.
constexpr double kTolerance = 0.01;

class PrinterWriterTest : public ::testing::Test {
  protected:
    PrinterWriterTest() : timeZone_("UTC") {}

    // Prints the rig's listing into a PDF and reads its words back.
    void PrintToPdf() {
        pdf_ = folder_.file(QStringLiteral("listing.pdf"));
        ASSERT_EQ(rig_.Print(pdf_), RunOutcome::Done) << rig_.failure.toStdString();
        words_ = ReadWords(pdf_);
        pages_ = ReadPages(pdf_);
    }

    double Width(const QString& text) const { return rig_.device.TextWidth(text); }
    // x from the text left edge (or y from the top of the printable area), in
    // margin millimetres, as points on the page.
    double PageX(double fromTextLeft) const {
        return PrintRig::MmToPoints(rig_.settings.MarginLeft + fromTextLeft);
    }
    double PageY(double y) const { return PrintRig::MmToPoints(rig_.layout.offsets.TopOffset + y); }
    double LineHeightPoints() const { return PrintRig::MmToPoints(rig_.layout.LineHeight); }

    const PdfWord* Find(const QString& text, int page = 0) const {
        for (const PdfWord& word : words_)
            if (word.text == text && (page == 0 || word.page == page))
                return &word;
        return nullptr;
    }
    std::vector<const PdfWord*> Matching(const QRegularExpression& pattern) const {
        std::vector<const PdfWord*> found;
        for (const PdfWord& word : words_)
            if (pattern.match(word.text).hasMatch())
                found.push_back(&word);
        return found;
    }
    // The word just left of word on its line.
    const PdfWord* Before(const PdfWord& word) const {
        const PdfWord* best = nullptr;
        for (const PdfWord& other : words_)
            if (other.page == word.page && std::abs(other.yMin - word.yMin) < kTolerance &&
                other.xMax <= word.xMin && (best == nullptr || other.xMax > best->xMax))
                best = &other;
        return best;
    }

    // The word just right of word on its line.
    const PdfWord* After(const PdfWord& word) const {
        const PdfWord* best = nullptr;
        for (const PdfWord& other : words_)
            if (other.page == word.page && std::abs(other.yMin - word.yMin) < kTolerance &&
                other.xMin >= word.xMax && (best == nullptr || other.xMin < best->xMin))
                best = &other;
        return best;
    }

    ScopedTimeZone timeZone_;
    TempFolder folder_;
    PrintRig rig_;
    QString pdf_;
    std::vector<PdfWord> words_;
    QStringList pages_;
};

TEST_F(PrinterWriterTest, FileViewColumnsStandWhereTheSampleTextsPutThem) {
    GoldenTree tree;
    const Settings& settings = rig_.settings;
    rig_.settings.Path = tree.root();
    rig_.settings.MarginLeft = 30;  // so that centring between the margins would show
    rig_.settings.DateFormat = 5;
    rig_.settings.Footer = QStringLiteral("- %n -");
    rig_.UseFormat(ListFormat::NoSubdirectories);
    PrintToPdf();
    ASSERT_EQ(PageCount(pdf_), 1);

    // The default columns: Name, Size, Date/Time; from the right edge of a
    // line that ends both offsets short of the right margin.
    const PrinterOffsets& offsets = rig_.layout.offsets;
    const double lineWidth = rig_.device.PrintableWidth() - settings.MarginLeft -
                             settings.MarginRight - offsets.LeftOffset - offsets.RightOffset;
    const double dateX = lineWidth - Width(QStringLiteral("00/00/0000 00:00  "));
    const double sizeRight = dateX - Width(QStringLiteral("  "));
    const double nameWidth =
        sizeRight - Width(QStringLiteral("0.000 kb")) - Width(QStringLiteral("  "));
    EXPECT_NEAR(rig_.layout.NameWidth, nameWidth, 1e-4);

    ASSERT_TRUE(Find(QStringLiteral("Name")));
    EXPECT_NEAR(Find(QStringLiteral("Name"))->xMin, PageX(0), kTolerance);
    ASSERT_TRUE(Find(QStringLiteral("Date/Time")));
    EXPECT_NEAR(Find(QStringLiteral("Date/Time"))->xMin, PageX(dateX), kTolerance);
    // The Size head ends three spaces before the sizes' right edge.
    ASSERT_TRUE(Find(QStringLiteral("Size")));
    EXPECT_NEAR(Find(QStringLiteral("Size"))->xMax, PageX(sizeRight - Width(QStringLiteral("   "))),
                kTolerance);
    // Sizes end on that edge: "4,882 kb" of café.doc.
    const PdfWord* size = Find(QStringLiteral("4,882"));
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->xMin, PageX(sizeRight - Width(QStringLiteral("4,882 kb"))), kTolerance);
    // Every entry's date, below the heads (the header shows the date too).
    int entryDates = 0;
    for (const PdfWord* date :
         Matching(QRegularExpression(QStringLiteral(R"(^\d{4}/\d\d/\d\d$)")))) {
        if (date->yMin <= Find(QStringLiteral("Name"))->yMin)
            continue;
        ++entryDates;
        EXPECT_NEAR(date->xMin, PageX(dateX), kTolerance);
    }
    EXPECT_EQ(entryDates, 9);

    // The long name keeps its extension behind four dots and fits its column.
    const PdfWord* cut = Find(QStringLiteral("....text"));
    ASSERT_TRUE(cut) << pages_[0].toStdString();
    EXPECT_LE(cut->xMax, PageX(nameWidth) + kTolerance);
    EXPECT_GT(cut->xMax, PageX(nameWidth - Width(QStringLiteral("W"))));
    EXPECT_TRUE(pages_[0].contains(QStringLiteral("a very long file name that goes ....text")));

    // Footer and header are centred on the printable width, not between the
    // margins; the header sits on the top margin line.
    const PdfWord* footer = Find(QStringLiteral("1"));
    ASSERT_TRUE(footer);
    const double centre =
        PrintRig::MmToPoints(offsets.LeftOffset + rig_.device.PrintableWidth() / 2);
    const PdfWord* dashLeft = Before(*footer);
    const PdfWord* dashRight = After(*footer);
    ASSERT_TRUE(dashLeft && dashRight);
    EXPECT_NEAR((dashLeft->xMin + dashRight->xMax) / 2, centre, kTolerance);
    const PdfWord* header = Find(QStringLiteral("Zorvel"));
    ASSERT_TRUE(header);
    EXPECT_NEAR(header->yMin, PageY(settings.MarginTop - offsets.TopOffset), kTolerance);
    // The footer line ends on the bottom margin line.
    const double bottomLine =
        rig_.device.PrintableHeight() + offsets.BottomOffset - settings.MarginBottom;
    EXPECT_NEAR(footer->yMin, PageY(bottomLine - rig_.layout.LineHeight), kTolerance);

    // The frame is in four fifths of the body size, the heading in bold.
    rig_.device.SetFontSize(settings.FontSize * 0.8);
    EXPECT_NEAR(footer->yMax - footer->yMin, PrintRig::MmToPoints(rig_.device.LineHeight()),
                kTolerance);
    rig_.device.SetFontSize(settings.FontSize);
    EXPECT_TRUE(RunTool(QStringLiteral("pdffonts"), {pdf_}).out.contains(QStringLiteral("Bold")));

    // Closing lines of format 0: the summary, then the free space.
    EXPECT_TRUE(pages_[0].contains(QStringLiteral("1,536 Mb free of 10 Gb.")))
        << pages_[0].toStdString();
}

// A printed line: its first word, in margin millimetres from the top of the
// printable area.
struct BodyLine {
    int page = 0;
    double y = 0;
    QString first;
    double x = 0;
};

TEST_F(PrinterWriterTest, PagesBreakToKeepRoomAboveTheBottomMargin) {
    // Folder sizes chosen so that some headings fit with ten lines left,
    // some move on for want of them, and entries run across page ends.
    Tree tree;
    const int sizes[] = {21, 7, 30, 38, 3, 12, 44, 5, 26, 9, 17};
    for (int folder = 0; folder < static_cast<int>(std::size(sizes)); ++folder)
        for (int file = 0; file < sizes[folder]; ++file)
            tree.File(QStringLiteral("s%1/f%2")
                          .arg(folder, 2, 10, QChar(u'0'))
                          .arg(file, 2, 10, QChar(u'0')));
    rig_.settings.Path = tree.root();
    rig_.settings.Header = QStringLiteral("Top %n");
    rig_.settings.Footer = QStringLiteral("- %n -");
    rig_.UseFormat(ListFormat::IncludeSubdirectories);
    PrintToPdf();

    const int pages = rig_.run.PageNumber;
    ASSERT_GE(pages, 4);
    EXPECT_EQ(PageCount(pdf_), pages);
    ASSERT_EQ(pages_.size(), pages);
    for (int page = 1; page <= pages; ++page) {
        EXPECT_TRUE(pages_[page - 1].contains(QStringLiteral("Top %1\n").arg(page)));
        EXPECT_TRUE(pages_[page - 1].contains(QStringLiteral("- %1 -").arg(page)));
    }

    const Settings& settings = rig_.settings;
    const PrinterOffsets& offsets = rig_.layout.offsets;
    const double lineHeight = rig_.layout.LineHeight;
    const double bottomLine =
        rig_.device.PrintableHeight() + offsets.BottomOffset - settings.MarginBottom;
    const double toMm = 1 / PrintRig::MmToPoints(1);
    // Each line by its leftmost word (pdftotext gives the words column by
    // column).
    std::vector<BodyLine> lines;
    std::vector<std::pair<int, double>> continued;
    for (const PdfWord& word : words_) {
        const double y = word.yMin * toMm - offsets.TopOffset;
        if (word.text == QLatin1String("(continued)"))
            continued.emplace_back(word.page, y);
        const auto same = std::find_if(lines.begin(), lines.end(), [&](const BodyLine& line) {
            return line.page == word.page && std::abs(line.y - y) < 0.01;
        });
        if (same == lines.end())
            lines.push_back({word.page, y, word.text, word.xMin});
        else if (word.xMin < same->x)
            *same = {word.page, y, word.text, word.xMin};
    }
    // The frame's lines are not body lines.
    std::erase_if(lines, [](const BodyLine& line) {
        return line.first == QLatin1String("Top") || line.first == QLatin1String("-");
    });
    const auto isEntry = [](const BodyLine& line) {
        return line.first.startsWith(u'f') || line.first.startsWith(u's');
    };
    const auto isContinued = [&](const BodyLine& line) {
        return std::any_of(continued.begin(), continued.end(), [&](const auto& mark) {
            return mark.first == line.page && std::abs(mark.second - line.y) < 0.01;
        });
    };
    // A folder that goes on repeats its heading, marked, and its column
    // heads at the top of the next page.
    std::erase_if(lines, [&](const BodyLine& line) {
        return isContinued(line) || line.first == QLatin1String("Name");
    });
    const auto isHeading = [](const BodyLine& line) {
        return line.first == QLatin1String("Directory");
    };
    const double room4 = bottomLine - 4 * lineHeight;
    const double room10 = bottomLine - 10 * lineHeight;
    int movedForTen = 0;
    int keptWithLittleRoom = 0;
    int entryBreaks = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const BodyLine& line = lines[i];
        const bool lastOnPage = i + 1 == lines.size() || lines[i + 1].page != line.page;
        const bool firstOnPage = i == 0 || lines[i - 1].page != line.page;
        if (isEntry(line) && line.x < PageX(1)) {
            // After an entry line at least four lines are left, or the page ends.
            if (!lastOnPage && isEntry(lines[i + 1])) {
                EXPECT_LE(line.y + lineHeight, room4 + 0.01) << "page " << line.page;
            }
            if (lastOnPage && i + 1 < lines.size() && isEntry(lines[i + 1])) {
                EXPECT_GT(line.y + lineHeight, room4 - 0.01) << "page " << line.page;
                ++entryBreaks;
            }
        }
        if (!isHeading(line))
            continue;
        if (!firstOnPage) {
            // Ten lines were left above the bottom margin line before its
            // empty line.
            EXPECT_LE(line.y - lineHeight, room10 + 0.01) << "page " << line.page;
            keptWithLittleRoom += line.y - lineHeight > room10 - lineHeight;
        } else if (line.page > 1) {
            // The page before ended with a summary line and an empty line.
            const BodyLine& before = lines[i - 1];
            const double y = before.y + 2 * lineHeight;
            EXPECT_GT(y, room10 - 0.01) << "page " << line.page;
            movedForTen += y <= room4;
            // A later page's body begins two lines below the top margin line.
            EXPECT_NEAR(line.y, settings.MarginTop - offsets.TopOffset + 3 * lineHeight, 0.01);
        }
    }
    EXPECT_GE(movedForTen, 1);
    // The folder sizes exercise every case: a heading kept with barely ten
    // lines left, one moved with four to ten left, entries across a break.
    EXPECT_GE(keptWithLittleRoom, 1);
    EXPECT_GE(entryBreaks, 1);
}

TEST_F(PrinterWriterTest, DirectoryViewEndsOnTheRightMarginAndContinuesBelowItsHeads) {
    Tree tree;
    const QString listed =
        QStringLiteral("a-parent-folder-with-a-long-name/directory-view-listed-folder");
    for (int folder = 0; folder < 70; ++folder)
        tree.File(listed + QStringLiteral("/d%1/data.bin").arg(folder, 2, 10, QChar(u'0')), 20480);
    const QString deep =
        QStringLiteral("inner-folder-with-a-name-far-too-long-for-the-name-column");
    tree.Folder(listed + QStringLiteral("/d00/") + deep);
    rig_.settings.Path = tree.Path(listed);
    rig_.UseFormat(ListFormat::DirectoryView);
    PrintToPdf();
    ASSERT_EQ(PageCount(pdf_), 2);

    // Lines by their words, left to right.
    std::map<std::pair<int, long>, std::vector<const PdfWord*>> lines;
    for (const PdfWord& word : words_)
        lines[{word.page, std::lround(word.yMin * 100)}].push_back(&word);
    for (auto& [key, line] : lines)
        std::sort(line.begin(), line.end(),
                  [](const PdfWord* a, const PdfWord* b) { return a->xMin < b->xMin; });

    // Every row's total size ends on the right margin line.
    const double paperWidth = rig_.device.Caps().physicalWidth / 47.25;  // pixels per mm
    const double rightMargin = PrintRig::MmToPoints(paperWidth - rig_.settings.MarginRight);
    // A row ends in a size; the closing totals line begins with a number.
    const auto isRow = [](const std::vector<const PdfWord*>& line) {
        return line.back()->text == QLatin1String("kb") && !line.front()->text[0].isDigit();
    };
    int rows = 0;
    for (const auto& [key, line] : lines) {
        if (!isRow(line))
            continue;
        ++rows;
        EXPECT_NEAR(line.back()->xMax, rightMargin, kTolerance) << line.front()->text.toStdString();
    }
    // The listed folder and its 70 subfolders; the empty inner folder's
    // "0 b" is not in kb.
    EXPECT_EQ(rows, 71);

    const double nameWidth = rig_.layout.NameWidth;
    const double lineHeight = LineHeightPoints();
    for (int page = 1; page <= 2; ++page) {
        // The frame's heads, and the body two lines below them.
        const PdfWord* heads = Find(QStringLiteral("Directory"), page);
        const PdfWord* files = Find(QStringLiteral("Files"), page);
        ASSERT_TRUE(heads && files);
        EXPECT_NEAR(heads->xMin, PageX(0), kTolerance);
        EXPECT_NEAR(files->xMin, PageX(nameWidth), kTolerance);
        double firstRow = 1e9;
        for (const auto& [key, line] : lines)
            if (key.first == page && isRow(line))
                firstRow = std::min(firstRow, line.front()->yMin);
        EXPECT_NEAR(firstRow, heads->yMin + 2 * lineHeight, kTolerance) << "page " << page;
    }

    // The listed folder shows its full path shortened in the middle; a deep
    // folder its indented name cut at the end.
    const PdfWord* start = nullptr;
    const PdfWord* inner = nullptr;
    for (const PdfWord& word : words_) {
        if (word.text.startsWith(u'/') && std::abs(word.xMin - PageX(0)) < kTolerance)
            start = start ? start : &word;
        if (word.text.startsWith(QStringLiteral("inner-folder")))
            inner = &word;
    }
    ASSERT_TRUE(start && inner);
    EXPECT_TRUE(start->text.startsWith(tree.root().left(5)));
    EXPECT_TRUE(start->text.endsWith(QStringLiteral(".../directory-view-listed-folder")))
        << start->text.toStdString();
    EXPECT_LE(start->xMax, PageX(nameWidth) + kTolerance);
    EXPECT_NEAR(inner->xMin, PageX(Width(QString(6, u' '))), kTolerance);
    EXPECT_TRUE(inner->text.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(deep.startsWith(inner->text.chopped(3)));
    EXPECT_LE(inner->xMax, PageX(nameWidth) + kTolerance);
}

TEST_F(PrinterWriterTest, TreeStyleIndentsByLevelAndSummariesStandTwentyMillimetresIn) {
    Tree tree;
    tree.File(QStringLiteral("one/two/three/leaf.txt"), 5);
    rig_.settings.Path = tree.root();
    rig_.UseFormat(ListFormat::TreeStyle);
    PrintToPdf();
    const PdfWord* leaf = Find(QStringLiteral("leaf.txt"));
    ASSERT_TRUE(leaf);
    EXPECT_NEAR(leaf->xMin, PageX(Width(QString(9, u' '))), kTolerance);

    // With inch margins the summary stands the same 20 mm right of the text
    // left edge.
    rig_.settings.Inches = true;
    rig_.settings.MarginLeft = 1;
    rig_.settings.MarginRight = 1;
    rig_.settings.MarginTop = 0.6f;
    rig_.settings.MarginBottom = 0.8f;
    rig_.UseFormat(ListFormat::NoSubdirectories);
    PrintToPdf();
    const PdfWord* summary = Find(QStringLiteral("file,"));
    ASSERT_TRUE(summary);
    const PdfWord* count = Before(*summary);
    ASSERT_TRUE(count);
    EXPECT_NEAR(count->xMin, (1 + 20 * 56.7 / 1440) * 72, kTolerance);
    // The heading sits one inch in as well.
    EXPECT_NEAR(Find(QStringLiteral("Directory"))->xMin, 72, kTolerance);
}

TEST_F(PrinterWriterTest, NamesAreCutToTheColumnKeepingTheirExtension) {
    // The body font is monospaced: every character is as wide as "W".
    rig_.UseFormat(ListFormat::NoSubdirectories);
    rig_.device.WriteToFile(folder_.file(QStringLiteral("unused.pdf")));
    PrinterWriter writer(rig_.Context(), rig_.device);
    writer.BeginListing();
    const double column = writer.Layout().NameWidth;
    const double letter = Width(QStringLiteral("W"));
    const auto fits = [&](const QString& text) { return Width(text) <= column + 1e-9; };
    const int capacity = static_cast<int>(column / letter);
    const QString longHead(2 * capacity, u'n');

    struct Case {
        QString name;
        QString starts;
        QString ends;
    };
    const Case cases[] = {
        {QString(capacity, u'x'), QString(capacity, u'x'), QString(capacity, u'x')},
        {longHead + QStringLiteral(".txt"), QStringLiteral("nnn"), QStringLiteral("n....txt")},
        {longHead, QStringLiteral("nnn"), QStringLiteral("n...")},
        // All extension: it is cut too.
        {QStringLiteral(".") + longHead, QStringLiteral("....n"), QStringLiteral("n...")},
        {QStringLiteral("name.") + longHead, QStringLiteral("name....n"), QStringLiteral("n...")},
    };
    for (const Case& c : cases) {
        const QString fitted = writer.FitToColumn(c.name);
        EXPECT_TRUE(fits(fitted)) << fitted.toStdString();
        EXPECT_TRUE(fitted.startsWith(c.starts)) << fitted.toStdString();
        EXPECT_TRUE(fitted.endsWith(c.ends)) << fitted.toStdString();
    }
    // A wide extension keeps about a third of the column.
    const QString extension = writer.FitToColumn(QStringLiteral("name.") + longHead).mid(7);
    const int kept = NearestWhole(Width(QStringLiteral("...")) + column / 3);
    EXPECT_LE(Width(extension.chopped(3)), kept);
    EXPECT_GT(Width(extension.chopped(3)), kept - letter);

    // 7 mm holds three letters of 2.117 mm; what fits nowhere keeps one.
    EXPECT_EQ(writer.CutToWidth(QStringLiteral("abcdef"), 7), QStringLiteral("abc"));
    EXPECT_EQ(writer.CutToWidth(QStringLiteral("abc"), 1000), QStringLiteral("abc"));
    EXPECT_EQ(writer.CutToWidth(QStringLiteral("ab"), 0), QStringLiteral("a"));
    EXPECT_EQ(writer.CutToWidth(QStringLiteral("a"), 0), QString());
    EXPECT_EQ(writer.CutToWidth(QString(), -1), QString());
    // A character outside the basic plane goes as a whole.
    EXPECT_EQ(writer.CutToWidth(QStringLiteral("a\U0001F600"), 0), QStringLiteral("a"));
    writer.CancelListing();
    EXPECT_FALSE(QFile::exists(folder_.file(QStringLiteral("unused.pdf"))));
}

TEST(NearestWholeTest, RoundsHalvesToTheEvenNeighbour) {
    const std::pair<double, int> cases[] = {{6.4, 6}, {6.5, 6}, {7.5, 8}, {-2.5, -2}, {0.49, 0}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(NearestWhole(value), expected) << value;
}

// The printer kind of the table of output kinds is the printer writer on
// the run's device.
TEST_F(PrinterWriterTest, ThePrinterKindIsWrittenByThePrinterWriter) {
    rig_.target.Kind = OutputKind::Printer;
    const std::unique_ptr<OutputSink> writer = MakeListingWriter(rig_.Context(), &rig_.device);
    EXPECT_NE(dynamic_cast<const PrinterWriter*>(writer.get()), nullptr);
}

}  // namespace
}  // namespace zorvel::test

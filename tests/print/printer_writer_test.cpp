// Printed listings read back from their PDF pages: where the writer puts
// columns, heads and frames, where it breaks pages, and how it cuts what
// does not fit. Expected positions come from the printer's own font metrics
// (Courier New, which fontconfig resolves to Liberation Mono) on the test
// queue's US Letter paper with its 4.23 mm strips.

#include <gtest/gtest.h>

#include <QRegularExpression>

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
        ASSERT_EQ(rig_.Print(pdf_), RunOutcome::Done) << rig_.run.OutputError.toStdString();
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
    for (const PdfWord& word : words_) {
        const double y = word.yMin * toMm - offsets.TopOffset;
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

}  // namespace
}  // namespace zorvel::test

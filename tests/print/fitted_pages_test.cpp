// SPDX-License-Identifier: GPL-3.0-or-later
// Printed pages at every paper and font size a user may choose, read back
// with pdftotext -bbox: the columns are fitted to the line, so no two words
// overprint and no word leaves the printable area; columns that do not fit
// are left out and named.

#include <gtest/gtest.h>

#include "print/print_rig.h"
#include "settings/message_ids.h"
#include "support/qt_printers.h"

namespace zorvel::test {
namespace {

struct PageBox {
    double width = 0;
    double height = 0;
};

PageBox PageBoxOf(const QString& pdf) {
    static const QRegularExpression size(QStringLiteral(R"(^Page size:\s+([\d.]+) x ([\d.]+) pts)"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = size.match(RunTool(QStringLiteral("pdfinfo"), {pdf}).out);
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

// Two words overprint when their boxes share more than a sliver across and
// more than a quarter of a line down.
bool Overprint(const PdfWord& a, const PdfWord& b) {
    const double across = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
    const double down = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
    const double height = std::min(a.yMax - a.yMin, b.yMax - b.yMin);
    return a.page == b.page && across > 0.1 && down > height / 4;
}

class FittedPagesTest : public ::testing::Test {
  protected:
    FittedPagesTest() : timeZone_("UTC") {
        tree_.File(QStringLiteral("annual-report-with-every-figure-and-table-2024.pdf"), 123456);
        tree_.File(QStringLiteral("b.txt"), 20);
        tree_.File(QStringLiteral("photos/holiday/beach.jpg"), 4000000);
        tree_.File(QStringLiteral("photos/notes.txt"), 3);
        rig_.settings.Path = tree_.root();
    }

    // Every word of pdf lies on the printable area, holds at most one of
    // heads and overprints no other.
    void ExpectFittedWords(const QString& pdf, const std::string& what, const QStringList& heads) {
        const PageBox page = PageBoxOf(pdf);
        const PrinterOffsets& strips = rig_.layout.offsets;
        const double left = PrintRig::MmToPoints(strips.LeftOffset);
        const double right = page.width - PrintRig::MmToPoints(strips.RightOffset);
        const double top = PrintRig::MmToPoints(strips.TopOffset);
        const double bottom = page.height - PrintRig::MmToPoints(strips.BottomOffset);
        const std::vector<PdfWord> words = ReadWords(pdf);
        ASSERT_FALSE(words.empty()) << what;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const PdfWord& word = words[i];
            const std::string text = what + ": " + word.text.toStdString();
            EXPECT_GE(word.xMin, left - 0.01) << text;
            EXPECT_LE(word.xMax, right + 0.01) << text;
            EXPECT_GE(word.yMin, top - 0.01) << text;
            EXPECT_LE(word.yMax, bottom + 0.01) << text;
            const auto contained =
                std::count_if(heads.begin(), heads.end(),
                              [&](const QString& head) { return word.text.contains(head); });
            EXPECT_LE(contained, 1) << text;
            for (std::size_t j = i + 1; j < words.size(); ++j)
                EXPECT_FALSE(Overprint(word, words[j]))
                    << text << " / " << words[j].text.toStdString();
        }
    }

    ScopedTimeZone timeZone_;
    Tree tree_;
    TempFolder folder_;
    PrintRig rig_;
};

TEST_F(FittedPagesTest, NoWordOverprintsAnotherOrLeavesThePrintableArea) {
    const char* papers[] = {"A6", "A5", "A4", "Letter", "A3"};
    const double sizes[] = {6, 10, 14, 24, 48};
    const ListFormat formats[] = {ListFormat::IncludeSubdirectories, ListFormat::DirectoryView};
    const QString pdf = folder_.file(QStringLiteral("sweep.pdf"));
    // Heads that would run together if a column started inside another.
    const QStringList heads{QStringLiteral("Name"),      QStringLiteral("MS-DOS"),
                            QStringLiteral("Date/Time"), QStringLiteral("Attr."),
                            QStringLiteral("Files"),     QStringLiteral("T.files"),
                            QStringLiteral("T.size")};
    for (const char* paper : papers) {
        for (const double size : sizes) {
            for (const bool all : {false, true}) {
                for (const ListFormat format : formats) {
                    rig_.settings.PaperSize = QString::fromLatin1(paper);
                    rig_.settings.FontSize = size;
                    rig_.settings.FShow =
                        all ? std::array{true, true, true, true, true} : Settings().FShow;
                    rig_.settings.TShow = {true, true, true, true};
                    rig_.UseFormat(format);
                    const std::string what = std::string(paper) + " " + std::to_string(size) +
                                             (all ? " all" : " default") + " format " +
                                             std::to_string(static_cast<int>(format));
                    const RunOutcome outcome = rig_.Print(pdf);
                    // A page too short for a heading and its lines is
                    // refused whole: nothing is printed at all.
                    if (outcome == RunOutcome::Failed &&
                        rig_.failure == rig_.messages.msg(kMsgNoRoomOnPage))
                        continue;
                    ASSERT_EQ(outcome, RunOutcome::Done)
                        << what << ": " << rig_.failure.toStdString();
                    ExpectFittedWords(pdf, what, heads);
                }
            }
        }
    }
}

// The more columns stand at the right of the line, fitted like the five:
// at a size that leaves no room they go first, from the right, named.
TEST_F(FittedPagesTest, MoreColumnsFitTheLineOrAreLeftOutFromTheRight) {
    const QString pdf = folder_.file(QStringLiteral("more.pdf"));
    const QStringList heads{QStringLiteral("Name"),     QStringLiteral("Owner"),
                            QStringLiteral("Group"),    QStringLiteral("Permissions"),
                            QStringLiteral("Accessed"), QStringLiteral("Content")};
    rig_.settings.MoreColumns = {MoreColumn::Owner,   MoreColumn::Group,    MoreColumn::Permissions,
                                 MoreColumn::Created, MoreColumn::Accessed, MoreColumn::Changed,
                                 MoreColumn::Link,    MoreColumn::Type};
    rig_.settings.FShow = {true, true, true, true, true};
    for (const char* paper : {"A5", "A4", "A3"}) {
        for (const bool portrait : {true, false}) {
            for (const double size : {6.0, 10.0, 24.0}) {
                rig_.settings.PaperSize = QString::fromLatin1(paper);
                rig_.settings.Port = portrait;
                rig_.settings.FontSize = static_cast<std::int16_t>(size);
                const std::string what = std::string(paper) +
                                         (portrait ? " portrait " : " landscape ") +
                                         std::to_string(size);
                const RunOutcome outcome = rig_.Print(pdf);
                // A page too short for a single line is refused whole.
                if (outcome == RunOutcome::Failed &&
                    rig_.failure == rig_.messages.msg(kMsgNoRoomOnPage))
                    continue;
                ASSERT_EQ(outcome, RunOutcome::Done) << what << rig_.failure.toStdString();
                ExpectFittedWords(pdf, what, heads);
                const QString text = ReadPages(pdf).join(u'\n');
                // Unless something is left out (and named), every head is shown.
                if (!text.contains(QStringLiteral("Left out to fit the paper:"))) {
                    EXPECT_TRUE(text.contains(QStringLiteral("Content type"))) << what;
                }
            }
        }
    }
    // A wide sheet at a small size holds them all.
    rig_.settings.PaperSize = QStringLiteral("A3");
    rig_.settings.Port = false;
    rig_.settings.FontSize = 6;
    ASSERT_EQ(rig_.Print(pdf), RunOutcome::Done);
    const QString text = ReadPages(pdf).join(u'\n');
    EXPECT_FALSE(text.contains(QStringLiteral("Left out"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Content type"))) << text.toStdString();
}

TEST_F(FittedPagesTest, MarginsNarrowerThanThePrintersStripsKeepTheTextOnThePrintableArea) {
    // Margins wide enough stay as they are, without a word.
    const QString wide = folder_.file(QStringLiteral("wide.pdf"));
    ASSERT_EQ(rig_.Print(wide), RunOutcome::Done) << rig_.failure.toStdString();
    EXPECT_TRUE(rig_.notices.isEmpty()) << rig_.notices.join(u'\n').toStdString();

    const QString pdf = folder_.file(QStringLiteral("margins.pdf"));
    rig_.settings.MarginLeft = 0;
    rig_.settings.MarginRight = 0;
    rig_.settings.MarginTop = 0;
    rig_.settings.MarginBottom = 0;
    for (const ListFormat format : {ListFormat::IncludeSubdirectories, ListFormat::DirectoryView}) {
        rig_.UseFormat(format);
        ASSERT_EQ(rig_.Print(pdf), RunOutcome::Done) << rig_.failure.toStdString();
        const PageBox page = PageBoxOf(pdf);
        const PrinterOffsets& strips = rig_.layout.offsets;
        ASSERT_GT(strips.LeftOffset, 0);
        const std::vector<PdfWord> words = ReadWords(pdf);
        ASSERT_FALSE(words.empty());
        for (const PdfWord& word : words) {
            EXPECT_GE(word.xMin, PrintRig::MmToPoints(strips.LeftOffset) - 0.01)
                << word.text.toStdString();
            EXPECT_LE(word.xMax, page.width - PrintRig::MmToPoints(strips.RightOffset) + 0.01)
                << word.text.toStdString();
            EXPECT_GE(word.yMin, PrintRig::MmToPoints(strips.TopOffset) - 0.01)
                << word.text.toStdString();
        }
        // The user is told which margins were moved, and to what.
        const auto side = [&](int message, float strip) {
            return rig_.messages.msg(message).remove(u'&') + u' ' + QString::number(strip, 'f', 1) +
                   QStringLiteral(" mm");
        };
        const QStringList moved{
            side(kMsgLeftMargin, strips.LeftOffset), side(kMsgRightMargin, strips.RightOffset),
            side(kMsgTopMargin, strips.TopOffset), side(kMsgBottomMargin, strips.BottomOffset)};
        const QString notice =
            rig_.messages.msg(kMsgMarginsMoved) + u' ' + moved.join(QStringLiteral(", "));
        EXPECT_EQ(rig_.notices, QStringList{notice});
    }
}

TEST_F(FittedPagesTest, ColumnsThatDoNotFitAreLeftOutFromTheRightAndNamed) {
    const QString pdf = folder_.file(QStringLiteral("narrow.pdf"));
    rig_.settings.PaperSize = QStringLiteral("A5");
    rig_.UseFormat(ListFormat::IncludeSubdirectories);
    rig_.settings.FShow = {true, true, true, true, true};
    const QString notice = rig_.messages.msg(kMsgColumnsLeftOut);

    // At 6 pt every column fits A5; at 20 pt only the name column stays.
    rig_.settings.FontSize = 6;
    ASSERT_EQ(rig_.Print(pdf), RunOutcome::Done) << rig_.failure.toStdString();
    QString text = ReadPages(pdf).join(u'\n');
    EXPECT_FALSE(text.contains(notice));
    EXPECT_TRUE(text.contains(QStringLiteral("Attr.")));

    rig_.settings.FontSize = 20;
    ASSERT_EQ(rig_.Print(pdf), RunOutcome::Done) << rig_.failure.toStdString();
    text = ReadPages(pdf).join(u'\n');
    // The notice, wider than the line itself, is cut; the heads follow.
    EXPECT_TRUE(text.contains(notice.left(8))) << text.toStdString();
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("MS-DOS Name, Size, Date/Time, Attr.")))
        << text.toStdString();
    // At 10 pt the dates and attributes are left out, the rest stays.
    rig_.settings.FontSize = 10;
    ASSERT_EQ(rig_.Print(pdf), RunOutcome::Done) << rig_.failure.toStdString();
    text = ReadPages(pdf).join(u'\n');
    EXPECT_TRUE(text.simplified().contains(notice + QStringLiteral(" Date/Time, Attr.")))
        << text.toStdString();
    // The MS-DOS name column narrowed first.
    EXPECT_TRUE(text.contains(QStringLiteral("MS-DOS"))) << text.toStdString();
    // The name column keeps room for a name that says what it is.
    EXPECT_TRUE(text.contains(QStringLiteral("photos"))) << text.toStdString();
    EXPECT_GE(rig_.layout.NameWidth, rig_.device.TextWidth(QString(16, u'X')) - 1e-6);
}

}  // namespace
}  // namespace zorvel::test

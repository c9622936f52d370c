// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/display_cells.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <clocale>
#include <cwchar>

#include "support/qt_printers.h"

namespace zorvel {
namespace {

const QString kGrin = QString::fromUtf8("\xF0\x9F\x98\x80");  // a pair of UTF-16 units
const QString kAccented = QStringLiteral("e\u0301");          // e and a combining acute

TEST(DisplayCellsTest, WideTwoMarksNoneTheRestOne) {
    const struct {
        QString text;
        qsizetype cells;
    } cases[] = {
        {QStringLiteral("plain.txt"), 9}, {QStringLiteral("Größe naïve"), 11},
        {QStringLiteral("日本語"), 6},    {QStringLiteral("ｆｕｌｌ"), 8},  // full-width Latin
        {QStringLiteral("한국어"), 6},    {kGrin + QStringLiteral("x"), 3},
        {kAccented.repeated(3), 3},       {QStringLiteral("a\u200Bb"), 2},  // zero-width space
        {QStringLiteral("\u00AD"), 1},  // the soft hyphen is shown
        {QString(QChar(0xDC80)), 1},    // a lone surrogate is one stand-in
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayCells(c.text), c.cells) << c.text.toStdString();
}

TEST(DisplayCellsTest, CutsNeverSplitACharacterOrOrphanAMark) {
    const QString text = QStringLiteral("ab") + kGrin + kAccented + QStringLiteral("日");
    const struct {
        qsizetype cells;
        QString left;
        QString right;
    } cases[] = {
        {0, QString(), QString()},
        {2, QStringLiteral("ab"), QStringLiteral("日")},
        {3, QStringLiteral("ab"), kAccented + QStringLiteral("日")},
        {4, QStringLiteral("ab") + kGrin, kAccented + QStringLiteral("日")},
        {5, QStringLiteral("ab") + kGrin + kAccented, kGrin + kAccented + QStringLiteral("日")},
        {7, text, text},
        {99, text, text},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeftCells(text, c.cells).toString(), c.left) << c.cells;
        EXPECT_EQ(RightCells(text, c.cells).toString(), c.right) << c.cells;
    }
    // The end of "e + acute" in one cell is the e with its mark, never the
    // mark alone.
    EXPECT_EQ(RightCells(kGrin + QStringLiteral("\u0301"), 1).toString(), QString());
}

// The system's own widths, as a terminal uses them, are the yardstick: every
// character they know takes as many cells here.
TEST(DisplayCellsTest, EveryCharacterAsTheSystemCountsIt) {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0))
        GTEST_SKIP() << "no C.UTF-8 locale";
    const locale_t previous = uselocale(utf8);
    int differ = 0;
    for (char32_t c = 0x20; c < 0x40000; ++c) {
        if ((c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xE000))
            continue;
        const int system = wcwidth(static_cast<wchar_t>(c));
        if (system >= 0 && system != CharCells(c) && ++differ <= 10)
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << ": system " << system
                          << ", here " << CharCells(c);
    }
    uselocale(previous);
    freelocale(utf8);
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace zorvel

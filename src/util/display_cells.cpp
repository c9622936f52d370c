// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/display_cells.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <iterator>

namespace zorvel {

namespace {

// Measures text in fixed-width cells and cuts it, from either end, to a number of cells. UTF-16
// units are first joined into code points, forwards or backwards, and CharCells then gives each
// code point zero, one or two cells from the tables and Qt's character categories. The cutting
// functions return views into the caller's text, which must outlive them, and do not split a
// surrogate pair.
struct Range {
    char32_t first;
    char32_t last;
};

// Characters of East Asian width Wide or Fullwidth, emoji shown as emoji
// included (Unicode 15), in ascending order.
constexpr std::array kWide = std::to_array<Range>({
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x16FF0, 0x16FF1},
    {0x17000, 0x18CFF}, {0x18D00, 0x18D08}, {0x1AFF0, 0x1B2FF}, {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202},
    {0x1F210, 0x1F23B}, {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265},
    {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393},
    {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4},
    {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC},
    {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
});

// The ranges ascend without overlap, so only the last one starting at or before c can hold it. For
// 0x2330 that is 0x2329 to 0x232A, which ends too early, so the answer is false. Below 0x1100
// there is no such range, and std::prev must not be reached.
bool IsWide(char32_t c) {
    const auto after = std::upper_bound(kWide.begin(), kWide.end(), c,
                                        [](char32_t key, const Range& r) { return key < r.first; });
    return after != kWide.begin() && c <= std::prev(after)->last;
}

// Format characters that are shown: the soft hyphen as a hyphen, and the
// signs that stand before the numbers they span.
constexpr std::array kShownFormat =
    std::to_array<char32_t>({0x00AD, 0x0600, 0x0601, 0x0602, 0x0603, 0x0604, 0x0605, 0x06DD, 0x070F,
                             0x0890, 0x0891, 0x08E2, 0x110BD, 0x110CD});

bool IsZeroWidth(char32_t c) {
    // These have the category Other_Format, so they must be let through before the switch below
    // would count them as zero.
    if (std::find(kShownFormat.begin(), kShownFormat.end(), c) != kShownFormat.end())
        return false;
    // The medial vowels and final consonants of the Hangul Jamo join the
    // initial before them.
    if ((c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FF) || c == 0x200B)
        return true;
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
            return true;
        default:
            return false;
    }
}

// The code point that starts at text[at] and how many units it takes.
char32_t CodePointAt(QStringView text, qsizetype at, qsizetype& units) {
    const QChar c = text[at];
    // A surrogate without its partner is taken as one unit, so a caller's loop still moves on.
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text[at + 1]);
    }
    units = 1;
    return c.unicode();
}

// The code point that ends just before text[end] and where it starts.
char32_t CodePointBefore(QStringView text, qsizetype end, qsizetype& start) {
    const QChar c = text[end - 1];
    if (c.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate()) {
        start = end - 2;
        return QChar::surrogateToUcs4(text[end - 2], c);
    }
    start = end - 1;
    return c.unicode();
}

// No character below this is wide or zero-width, the soft hyphen being one that is shown; both
// shortcuts below rest on that.
constexpr char16_t kFirstMark = 0x0300;

}  // namespace

int CharCells(char32_t c) {
    if (c < kFirstMark)
        return 1;
    // Asked before IsWide because some marks lie inside the wide ranges: U+3099 is within 0x3041
    // to 0x33FF but takes no cell.
    if (IsZeroWidth(c))
        return 0;
    return IsWide(c) ? 2 : 1;
}

qsizetype DisplayCells(QStringView text) {
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < kFirstMark; }))
        return text.size();
    qsizetype cells = 0;
    qsizetype units = 0;
    for (qsizetype at = 0; at < text.size(); at += units)
        cells += CharCells(CodePointAt(text, at, units));
    return cells;
}

// The result can be narrower than asked, as a wide character is not halved: "a" and U+4E2D cut to
// 2 cells leave "a", since 1 + 2 exceeds 2. Zero-width characters still fit when the cells are
// used up.
QStringView LeftCells(QStringView text, qsizetype cells) {
    qsizetype taken = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype units = 0;
        const int width = CharCells(CodePointAt(text, at, units));
        if (taken + width > cells)
            break;
        taken += width;
        at += units;
    }
    return text.left(at);
}

// Going backwards, a mark is met before its character and fits at no cost. With "e", U+0301 and
// "b" cut to 1 cell, "b" and the mark are taken, "e" no longer fits, and the second loop moves
// start past the mark, leaving "b".
QStringView RightCells(QStringView text, qsizetype cells) {
    qsizetype taken = 0;
    qsizetype start = text.size();
    while (start > 0) {
        qsizetype before = 0;
        const int width = CharCells(CodePointBefore(text, start, before));
        if (taken + width > cells)
            break;
        taken += width;
        start = before;
    }
    // Marks whose character did not fit go with it.
    while (start < text.size()) {
        qsizetype units = 0;
        if (CharCells(CodePointAt(text, start, units)) != 0)
            break;
        start += units;
    }
    return text.mid(start);
}

}  // namespace zorvel

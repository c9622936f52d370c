// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/text.h"

#include <gtest/gtest.h>

#include <string_view>

#include "support/qt_printers.h"

namespace zorvel {
namespace {

using namespace std::string_view_literals;

// Builds a QString from a literal that may hold NUL characters.
QString Text(std::u16string_view text) {
    return QStringView(text).toString();
}

// The cut comes before the trimming: "ab  " followed by a NUL must lose its spaces too, which are
// not at the end of the whole text. Tabs are kept, even when removing a space brings one to the
// edge.
TEST(TrimAtNul, CutsAtFirstNulAndTrimsOnlySpaces) {
    const struct {
        std::u16string_view text;
        std::u16string_view expected;
    } cases[] = {
        {u"  report.txt\0old tail"sv, u"report.txt"sv},
        {u"ab  \0  cd"sv, u"ab"sv},
        {u"\0abc"sv, u""sv},
        {u"  a b  "sv, u"a b"sv},
        {u"\tname\t"sv, u"\tname\t"sv},
        {u" \tname\t "sv, u"\tname\t"sv},
        {u"   "sv, u""sv},
        {u""sv, u""sv},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimAtNul(Text(c.text)), Text(c.expected)) << Text(c.text).toStdString();
    }
}

// The search goes on after the inserted text, so replacing "%f" by "x%fy" comes to an end. Matches
// are taken from the left without overlap: "aaa" becomes "ba". An empty search text changes
// nothing, and case matters.
TEST(ReplaceAll, ReplacesEveryOccurrenceWithoutRescanningReplacements) {
    const struct {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"%f-%f", "%f", "x%fy", "x%fy-x%fy"}, {"aaa", "aa", "b", "ba"},  {"abc", "", "X", "abc"},
        {"Abc abc", "abc", "x", "Abc x"},     {"abcabc", "abc", "", ""}, {"", "a", "b", ""},
        {"a.b.c", ".", "..", "a..b..c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceAll(QString::fromUtf8(c.text), QString::fromUtf8(c.search),
                             QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.expected))
            << c.text << " / " << c.search;
    }
}

// Positions count from 1, which leaves 0 for not found. In "aaa" the text "aa" starts at 1 and at
// 2, so the answer is 2. An empty search text counts as not found, even in an empty text.
TEST(LastPos, OneBasedStartOfLastOverlappingOccurrence) {
    const struct {
        const char* text;
        const char* search;
        int expected;
    } cases[] = {
        {"aaa", "aa", 2}, {"abcabc", "abc", 4}, {"abc", "a", 1}, {"abc", "d", 0},
        {"abc", "", 0},   {"", "a", 0},         {"", "", 0},     {"ABC", "b", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LastPos(QString::fromUtf8(c.text), QString::fromUtf8(c.search)), c.expected)
            << c.text << " / " << c.search;
    }
}

// A count of zero or below gives an empty text rather than an error.
TEST(RepeatText, RepeatsOrGivesEmpty) {
    const struct {
        int count;
        const char* text;
        const char* expected;
    } cases[] = {
        {3, "ab", "ababab"}, {1, "x", "x"}, {0, "ab", ""}, {-2, "ab", ""}, {4, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RepeatText(c.count, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.count << " x " << c.text;
    }
}

// U+1F600 takes two UTF-16 code units; a lone surrogate still counts as one
// character so that damaged text is never lost.
TEST(CharCount, CountsCodePointsNotCodeUnits) {
    // The last case has the surrogates in the wrong order, low before high, so they form no pair
    // and count as two.
    const struct {
        std::u16string_view text;
        qsizetype expected;
    } cases[] = {
        {u""sv, 0},       {u"abc"sv, 3},    {u"a\U0001F600b"sv, 3}, {u"\U0001F600\U0001F600"sv, 2},
        {u"\xD83D"sv, 1}, {u"\xDE00"sv, 1}, {u"\xDE00\xD83D"sv, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharCount(c.text), c.expected) << Text(c.text).toStdString();
    }
}

// The count is in code points: the first 2 of "a", U+1F600, "b" are three code units, and cutting
// after two units would split the pair. A negative count gives an empty text, and one beyond the
// end gives the whole text.
TEST(LeftChars, TakesWholeCodePoints) {
    const struct {
        std::u16string_view text;
        qsizetype count;
        std::u16string_view expected;
    } cases[] = {
        {u"abc"sv, 2, u"ab"sv},
        {u"a\U0001F600b"sv, 2, u"a\U0001F600"sv},
        {u"\U0001F600\U0001F600"sv, 1, u"\U0001F600"sv},
        {u"\U0001F600x"sv, 0, u""sv},
        {u"abc"sv, -1, u""sv},
        {u"a\U0001F600"sv, 10, u"a\U0001F600"sv},
        {u"a\xD83D"sv, 2, u"a\xD83D"sv},
    };
    for (const auto& c : cases) {
        const QString left = LeftChars(Text(c.text), c.count);
        EXPECT_EQ(left, Text(c.expected)) << Text(c.text).toStdString() << " left " << c.count;
        // Ties the two functions together: both must agree on what one character is, lone
        // surrogates included.
        EXPECT_EQ(CharCount(left), CharCount(c.expected));
    }
}

}  // namespace
}  // namespace zorvel

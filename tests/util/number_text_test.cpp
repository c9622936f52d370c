// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zorvel {
namespace {

// The locale decides what each sign means: "1.234,5" is 1234.5 in German, where the dot groups
// digits, while "2.5" in English has a decimal point. Spaces around the number are ignored.
TEST(NumberText, LocaleNumbers) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(ParseLocaleNumber(QStringLiteral(" 2,5 "), german), 2.5);
    EXPECT_EQ(ParseLocaleNumber(QStringLiteral("1.234,5"), german), 1234.5);
    EXPECT_EQ(ParseLocaleNumber(QStringLiteral("2.5"), english), 2.5);
    EXPECT_EQ(ParseLocaleNumber(QStringLiteral("1,000"), english), 1000);
    EXPECT_EQ(ParseLocaleNumber(QStringLiteral("-7"), english), -7);
    // The whole text must be one finite number. Trailing letters, an overflow such as 1e999, and
    // the words nan and inf all give no value.
    for (const char* text : {"", "  ", "abc", "12abc", "1e999", "nan", "inf"})
        EXPECT_FALSE(ParseLocaleNumber(QString::fromLatin1(text), english)) << text;
}

// Reads as much of the start as forms a number and drops the rest, whatever the locale: "1,5"
// gives 1. In "1e" the exponent has no digits, so only the 1 counts. Both "abc" and the
// overflowing "1e999" give 0, so a caller cannot tell them from a real zero.
TEST(NumberText, LeadingNumber) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {{"80 chars.", 80}, {"  2.5x", 2.5}, {"-3", -3},   {".5", 0.5},
                 {"1e3", 1000},     {"1e", 1},       {"abc", 0},   {"", 0},
                 {"+", 0},          {"1,5", 1},      {"1e999", 0}, {"0015", 15}};
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.expected) << c.text;
}

// A tie goes to the even neighbour: 2.5 becomes 2 but 3.5 becomes 4. Both ends of the 32-bit range
// are still valid results.
TEST(NumberText, RoundHalfEven32) {
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {{2.5, 2},
                 {3.5, 4},
                 {-2.5, -2},
                 {0.49, 0},
                 {2147483647.0, 2147483647},
                 {-2147483648.0, std::numeric_limits<std::int32_t>::min()}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven32(c.value), c.expected) << c.value;
    // The first whole numbers beyond each end of the range, infinity and NaN give no value instead
    // of a wrapped or clamped one.
    for (const double bad : {2147483648.0, -2147483649.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(RoundHalfEven32(bad)) << bad;
}

}  // namespace
}  // namespace zorvel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "support/qt_printers.h"

namespace zorvel {
namespace {

// +0.0 and -0.0 compare equal but differ in sign, which shows which argument
// was returned on a tie.
TEST(Numbers, MinAndMaxReturnTheSecondArgumentOnATie) {
    EXPECT_TRUE(std::signbit(MinOf(+0.0, -0.0)));
    EXPECT_FALSE(std::signbit(MinOf(-0.0, +0.0)));
    EXPECT_TRUE(std::signbit(MaxOf(+0.0, -0.0)));
    EXPECT_FALSE(std::signbit(MaxOf(-0.0, +0.0)));

    // With unequal values the order of the arguments must not matter.
    EXPECT_EQ(MinOf(3, 7), 3);
    EXPECT_EQ(MinOf(7, 3), 3);
    EXPECT_EQ(MaxOf(3, 7), 7);
    EXPECT_EQ(MaxOf(7, 3), 7);
}

// Both bounds belong to the range: 1 and 999 come back unchanged, 0 and -40 rise to 1, and 1500
// falls to 999.
TEST(Numbers, Clamp) {
    const struct {
        int value;
        int expected;
    } cases[] = {{0, 1}, {1, 1}, {500, 500}, {999, 999}, {1500, 999}, {-40, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Clamp(c.value, 1, 999), c.expected) << c.value;
    }
}

// The % of C++ keeps the sign of the dividend: -5 % 4 is -1, where 3 is wanted. An exact multiple
// such as -8 must give 0, not 4. The smallest 32-bit value leaves -2 when divided by 7, hence 5.
TEST(Numbers, PositiveMod) {
    const struct {
        std::int32_t a;
        std::int32_t b;
        std::int32_t expected;
    } cases[] = {
        {-1, 4, 3},
        {5, 4, 1},
        {-8, 4, 0},
        {0, 4, 0},
        {3, 4, 3},
        {-5, 4, 3},
        {std::numeric_limits<std::int32_t>::min(), 7, 5},
        {std::numeric_limits<std::int32_t>::max(), 7, 1},
    };
    for (const auto& c : cases) {
        const std::int32_t r = PositiveMod(c.a, c.b);
        EXPECT_EQ(r, c.expected) << c.a << " mod " << c.b;
        EXPECT_GE(r, 0);
        EXPECT_LT(r, c.b);
    }
}

TEST(Numbers, RoundToStep) {
    const struct {
        double value;
        double step;
        std::int32_t mode;
        double expected;
    } cases[] = {
        {2.34, 0.5, 1, 2.5},
        {2.34, 0.5, 2, 2.5},
        {2.24, 0.5, 2, 2.0},
        {2.34, 0.5, 0, 2.0},
        {2.34, 0.5, 7, 2.0},
        {2.34, 0.5, -1, 2.0},
        {4.2, 1, 1, 5},
        {4.0, 1, 1, 4},
        {10.000001, 1, 1, 10},
        // Above 1 - 0.99999 but below 1 - 0.99999f: only the single-precision
        // constant keeps this at 10.
        {10.000010005, 1, 1, 10},
        {10.00002, 1, 1, 11},
        {-2.34, 0.5, 0, -2.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundToStep(c.value, c.step, c.mode), c.expected)
            << c.value << " step " << c.step << " mode " << c.mode;
    }
}

}  // namespace
}  // namespace zorvel

// SPDX-License-Identifier: GPL-3.0-or-later
// The hashing's progress line in the shipped English texts.

#include "scan/hashing_text.h"

#include <gtest/gtest.h>

#include "scan/scan_fixture.h"

namespace zorvel::test {
namespace {

TEST(HashingTextTest, TellsBytesRateAndTimeLeft) {
    const ScanRig rig;
    const SizeFormatter sizes(rig.messages, QLocale(QLocale::English, QLocale::UnitedStates));
    HashingProgress hashing{std::uint64_t{3} << 30, std::uint64_t{12} << 30, true, 400e6, 75, {}};
    EXPECT_EQ(HashingProgressText(hashing, rig.messages, sizes),
              QStringLiteral("Checksums: 3,072 Mb of 12 Gb, 381 Mb per second, 1:15 left"));
    // Before the first half second there is no rate; while the walk goes
    // on, no time left.
    hashing.bytesPerSecond = 0;
    hashing.secondsLeft.reset();
    EXPECT_EQ(HashingProgressText(hashing, rig.messages, sizes),
              QStringLiteral("Checksums: 3,072 Mb of 12 Gb"));
}

TEST(HashingTextTest, DurationsGoToHours) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {{0, "0:00"},       {59, "0:59"},        {61, "1:01"}, {3599, "59:59"},
                 {3600, "1:00:00"}, {90061, "25:01:01"}, {-5, "0:00"}};
    for (const auto& item : cases)
        EXPECT_EQ(DurationText(item.seconds), QString::fromLatin1(item.text)) << item.seconds;
}

}  // namespace
}  // namespace zorvel::test

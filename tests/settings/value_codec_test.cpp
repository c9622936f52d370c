// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/value_codec.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace zorvel {
namespace {

// Checks the text forms of settings values in both directions: a decoder gives an optional that
// stays empty for text it refuses, an encoder gives the text to store. Many tests walk a table of
// texts and expected results, and stream the text so that a failing row can be told from the
// others. Booleans, integers, digit strings and column ids go through static calls. Reals and
// dates depend on a locale, so their tests build a codec for en_US and, with it, one for de_DE.
TEST(ValueCodec, Booleans) {
    const struct {
        const char* text;
        std::optional<bool> expected;
    } cases[] = {{"True", true},     {"false", false},     {"TRUE", true}, {" fAlSe ", false},
                 {"0", false},       {"1", true},          {"-3", true},   {"yes", std::nullopt},
                 {"", std::nullopt}, {"1.5", std::nullopt}};
    // A number is true unless it is zero, so "-3" reads as true. "yes" and "1.5" give no value at
    // all, which a caller can tell from false.
    for (const auto& c : cases) {
        EXPECT_EQ(ValueCodec::DecodeBool(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
    EXPECT_EQ(ValueCodec::EncodeBool(true), QStringLiteral("True"));
    EXPECT_EQ(ValueCodec::EncodeBool(false), QStringLiteral("False"));
}

TEST(ValueCodec, IntegersWithinTheirRange) {
    const struct {
        const char* text;
        std::optional<std::int64_t> expected;
    } cases[] = {{"80", 80},
                 {"-5", -5},
                 {" 7 ", 7},
                 {"007", 7},
                 {"12abc", std::nullopt},
                 {"", std::nullopt},
                 {"+3", std::nullopt},
                 {"3.0", std::nullopt},
                 {"32767", 32767},
                 {"32768", std::nullopt},
                 {"99999999999999999999999", std::nullopt}};
    // Both bounds belong to the caller and the upper one is inclusive: 32767 is read, while 32768
    // is refused, not clamped. The long row of nines overflows even 64 bits and must be refused
    // too, not wrapped into range.
    for (const auto& c : cases) {
        EXPECT_EQ(ValueCodec::DecodeInt(QString::fromUtf8(c.text), -32768, 32767), c.expected)
            << c.text;
    }
}

TEST(ValueCodec, RealsUseTheLocaleDecimalSeparator) {
    const ValueCodec us(QLocale(QStringLiteral("en_US")));
    const ValueCodec de(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(us.EncodeReal(20.5f), QStringLiteral("20.5"));
    EXPECT_EQ(de.EncodeReal(20.5f), QStringLiteral("20,5"));
    EXPECT_EQ(us.EncodeReal(20.0f), QStringLiteral("20"));
    EXPECT_EQ(us.EncodeReal(4.233f), QStringLiteral("4.233"));
    // No group separator may appear, although en_US usually shows this number as 1,234.5.
    EXPECT_EQ(us.EncodeReal(1234.5f), QStringLiteral("1234.5"));
    EXPECT_EQ(de.DecodeReal(QStringLiteral("20,5")), 20.5f);
    EXPECT_EQ(us.DecodeReal(QStringLiteral("20.5")), 20.5f);
    // 0.1 has no exact binary form, so this holds only if the written digits lead back to the very
    // same float.
    EXPECT_EQ(us.DecodeReal(us.EncodeReal(0.1f)), 0.1f);
    // Common number parsers take "nan" and "inf" as values, and 1e99 fits a double but not a
    // float, whose largest value is about 3.4e38. All three must still come back empty.
    for (const char* bad : {"abc", "", "nan", "inf", "1e99"}) {
        EXPECT_EQ(us.DecodeReal(QString::fromUtf8(bad)), std::nullopt) << bad;
    }
}

TEST(ValueCodec, RealsTakeMoreDigitsOnlyWhenSevenDoNotReadBack) {
    const ValueCodec us(QLocale(QStringLiteral("en_US")));
    const ValueCodec de(QLocale(QStringLiteral("de_DE")));
    // Floats near 12.5 lie about 0.00000095 apart. Seven digits would give 12.50001, which is
    // another float, so an eighth digit is needed.
    EXPECT_EQ(us.EncodeReal(12.500008f), QStringLiteral("12.500008"));
    EXPECT_EQ(de.EncodeReal(12.500008f), QStringLiteral("12,500008"));
    // This is 2 to the power 24. Seven digits would round it to 16777220, also a float but a
    // different one.
    EXPECT_EQ(us.EncodeReal(16777216.0f), QStringLiteral("16777216"));
    // The list includes the largest float, the smallest normal one and the nearest neighbour of
    // -7, where a lost digit or a wrong rounding shows.
    for (const float value : {12.500008f, 0.1f, 1.0e-7f, 3.4028235e38f, -7.0000005f, 16777216.0f,
                              123456.79f, 1.17549435e-38f}) {
        EXPECT_EQ(us.DecodeReal(us.EncodeReal(value)), value) << us.EncodeReal(value).toStdString();
        EXPECT_EQ(de.DecodeReal(de.EncodeReal(value)), value) << de.EncodeReal(value).toStdString();
    }
}

// Whole days are written as they always were; a time of day follows only
// when there is one, and everything written reads back as it was.
TEST(ValueCodec, DatesWithTheLocaleSeparatorAndTheirTimeOfDay) {
    const ValueCodec us(QLocale(QStringLiteral("en_US")));
    const ValueCodec de(QLocale(QStringLiteral("de_DE")));
    const QDate day(1980, 1, 1);
    const struct {
        QTime time;
        const char* us;
        const char* de;
    } cases[] = {{QTime(0, 0), "1980/01/01", "1980.01.01"},
                 {QTime(13, 45), "1980/01/01 13:45", "1980.01.01 13:45"},
                 {QTime(0, 0, 7), "1980/01/01 00:00:07", "1980.01.01 00:00:07"}};
    // Seconds are written only when they are not zero: 13:45 goes without them, but seven seconds
    // past midnight needs the full 00:00:07.
    for (const auto& c : cases) {
        const QDateTime value(day, c.time);
        EXPECT_EQ(us.EncodeDate(value), QString::fromUtf8(c.us));
        EXPECT_EQ(de.EncodeDate(value), QString::fromUtf8(c.de));
        EXPECT_EQ(us.DecodeDate(us.EncodeDate(value)), value) << c.us;
        EXPECT_EQ(de.DecodeDate(de.EncodeDate(value)), value) << c.de;
    }
}

// Every common written form, with and without a time of day, in two locales:
// a file written on one machine reads the same on another.
TEST(ValueCodec, DatesInEveryCommonForm) {
    const ValueCodec us(QLocale(QStringLiteral("en_US")));
    const ValueCodec de(QLocale(QStringLiteral("de_DE")));
    // Day and month differ, so a form read in the wrong order gives 5 January and fails.
    const QDate may(2024, 5, 1);
    const QTime midnight(0, 0);
    const QTime afternoon(14, 30);
    // The rows hold references, so both codecs must outlive the table. Year-first forms are read
    // in both locales, but only with one separator throughout: "2024/05-01" is refused. A
    // two-digit year lands in this century, so "5/1/24" is 2024. Impossible days, one-digit
    // minutes and trailing text refuse the whole value.
    const struct {
        const ValueCodec& codec;
        const char* text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {us, "2024/05/01", QDateTime(may, midnight)},
        {us, "2024-05-01", QDateTime(may, midnight)},
        {us, "2024.05.01", QDateTime(may, midnight)},
        {us, " 2024/5/1 ", QDateTime(may, midnight)},
        {us, "01.05.2024", QDateTime(may, midnight)},
        {us, "5/1/2024", QDateTime(may, midnight)},
        {us, "5/1/24", QDateTime(may, midnight)},
        {us, "2024/05/01 14:30", QDateTime(may, afternoon)},
        {us, "2024-05-01  14:30:09", QDateTime(may, QTime(14, 30, 9))},
        {us, "01.05.2024 14:30", QDateTime(may, afternoon)},
        {us, "5/1/2024 2:30 PM", QDateTime(may, afternoon)},
        {de, "2024.05.01", QDateTime(may, midnight)},
        {de, "2024/05/01", QDateTime(may, midnight)},
        {de, "2024-05-01", QDateTime(may, midnight)},
        {de, "01.05.2024", QDateTime(may, midnight)},
        {de, "01.05.24", QDateTime(may, midnight)},
        {de, "2024.05.01 14:30", QDateTime(may, afternoon)},
        {de, "01.05.24 14:30", QDateTime(may, afternoon)},
        // The American month-first form is no form of the German locale.
        {de, "5/1/2024", std::nullopt},
        {us, "", std::nullopt},
        {us, "yesterday", std::nullopt},
        {us, "2039/02/30", std::nullopt},
        {us, "2039/13/01", std::nullopt},
        {us, "39/12/31x", std::nullopt},
        {us, "2024/05-01", std::nullopt},
        {us, "20240/05/01", std::nullopt},
        {us, "01.05.24", std::nullopt},
        {us, "2024/05/01 25:00", std::nullopt},
        {us, "2024/05/01 14:3", std::nullopt},
        {us, "2024/05/01 noon", std::nullopt},
        {us, "2024/05/01 14:30 x", std::nullopt},
    };
    for (const auto& c : cases) {
        // The locale is part of the message because the same text can have two right answers:
        // "01.05.24" is a date for de_DE and nothing for en_US.
        EXPECT_EQ(c.codec.DecodeDate(QString::fromUtf8(c.text)), c.expected)
            << c.codec.locale().name().toStdString() << " \"" << c.text << '"';
    }
}

TEST(ValueCodec, DigitStrings) {
    using Five = std::array<bool, 5>;
    EXPECT_EQ(ValueCodec::DecodeFlags<5>(QStringLiteral("10110")),
              (Five{true, false, true, true, false}));
    // A longer text gives its first digits, as the older ten-digit key needs.
    EXPECT_EQ(ValueCodec::DecodeFlags<5>(QStringLiteral("0111122002")),
              (Five{false, true, true, true, true}));
    // Only the first five characters are judged. The 2 in "12110" is refused, while the one in
    // sixth place of the ten-digit text above did no harm.
    for (const char* bad : {"1011", "", "10x10", "12110"}) {
        EXPECT_EQ(ValueCodec::DecodeFlags<5>(QString::fromUtf8(bad)), std::nullopt) << bad;
    }
    EXPECT_EQ(ValueCodec::EncodeFlags(Five{true, false, true, true, false}),
              QStringLiteral("10110"));

    const auto states = ValueCodec::DecodeAttrStates(QStringLiteral("20120"));
    // Stops the test here, since the next line dereferences the optional.
    ASSERT_TRUE(states);
    EXPECT_EQ(ValueCodec::EncodeAttrStates(*states), QStringLiteral("20120"));
    EXPECT_EQ(ValueCodec::DecodeAttrStates(QStringLiteral("2203")), std::nullopt);
    // Has the full five digits, so only the 3 can be the reason for refusal; states go from 0 to
    // 2.
    EXPECT_EQ(ValueCodec::DecodeAttrStates(QStringLiteral("22302")), std::nullopt);
}

TEST(ValueCodec, MoreColumnIds) {
    using Columns = std::vector<MoreColumn>;
    // Blank text is a valid empty list, which is not the same as the empty optional for a refused
    // one.
    const struct {
        const char* text;
        std::optional<Columns> expected;
    } cases[] = {
        {"", Columns{}},
        {"  ", Columns{}},
        {"owner", Columns{MoreColumn::Owner}},
        // Display order is kept, every id is known, checksum among them.
        {"type, Owner ,checksum,link",
         Columns{MoreColumn::Type, MoreColumn::Owner, MoreColumn::Checksum, MoreColumn::Link}},
        {"owner,group,permissions,created,accessed,changed,link,type,checksum",
         Columns{MoreColumn::Owner, MoreColumn::Group, MoreColumn::Permissions, MoreColumn::Created,
                 MoreColumn::Accessed, MoreColumn::Changed, MoreColumn::Link, MoreColumn::Type,
                 MoreColumn::Checksum}},
        {"owner,sizes", std::nullopt},
        {"owner,,group", std::nullopt},
        {"owner,owner", std::nullopt},
        {"owner;group", std::nullopt},
    };
    // Spaces and case around an id are forgiven, but one unknown, empty or repeated id refuses the
    // whole list; it is not just dropped.
    for (const auto& c : cases)
        EXPECT_EQ(ValueCodec::DecodeMoreColumns(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(ValueCodec::EncodeMoreColumns({MoreColumn::Changed, MoreColumn::Owner}),
              QStringLiteral("changed,owner"));
}

}  // namespace
}  // namespace zorvel

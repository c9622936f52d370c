#include "settings/value_codec.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace zorvel {
namespace {

TEST(ValueCodec, Booleans) {
    const struct {
        const char* text;
        std::optional<bool> expected;
    } cases[] = {{"True", true},     {"false", false},     {"TRUE", true}, {" fAlSe ", false},
                 {"0", false},       {"1", true},          {"-3", true},   {"yes", std::nullopt},
                 {"", std::nullopt}, {"1.5", std::nullopt}};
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
    EXPECT_EQ(us.EncodeReal(1234.5f), QStringLiteral("1234.5"));
    EXPECT_EQ(de.DecodeReal(QStringLiteral("20,5")), 20.5f);
    EXPECT_EQ(us.DecodeReal(QStringLiteral("20.5")), 20.5f);
    EXPECT_EQ(us.DecodeReal(us.EncodeReal(0.1f)), 0.1f);
    for (const char* bad : {"abc", "", "nan", "inf", "1e99"}) {
        EXPECT_EQ(us.DecodeReal(QString::fromUtf8(bad)), std::nullopt) << bad;
    }
}

TEST(ValueCodec, RealsTakeMoreDigitsOnlyWhenSevenDoNotReadBack) {
    const ValueCodec us(QLocale(QStringLiteral("en_US")));
    const ValueCodec de(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(us.EncodeReal(12.500008f), QStringLiteral("12.500008"));
    EXPECT_EQ(de.EncodeReal(12.500008f), QStringLiteral("12,500008"));
    EXPECT_EQ(us.EncodeReal(16777216.0f), QStringLiteral("16777216"));
    for (const float value : {12.500008f, 0.1f, 1.0e-7f, 3.4028235e38f, -7.0000005f, 16777216.0f,
                              123456.79f, 1.17549435e-38f}) {
        EXPECT_EQ(us.DecodeReal(us.EncodeReal(value)), value) << us.EncodeReal(value).toStdString();
        EXPECT_EQ(de.DecodeReal(de.EncodeReal(value)), value) << de.EncodeReal(value).toStdString();
    }
}

TEST(ValueCodec, DatesWithTheLocaleDateSeparator) {
    const ValueCodec us(QLocale(QStringLiteral("en_US")));
    const ValueCodec de(QLocale(QStringLiteral("de_DE")));
    const QDateTime day(QDate(1980, 1, 1), QTime(13, 45));
    EXPECT_EQ(us.EncodeDate(day), QStringLiteral("1980/01/01"));
    EXPECT_EQ(de.EncodeDate(day), QStringLiteral("1980.01.01"));
    const QDateTime midnight(QDate(2039, 12, 31), QTime(0, 0));
    EXPECT_EQ(de.DecodeDate(QStringLiteral("2039.12.31")), midnight);
    // The defaults as written are read in every locale.
    EXPECT_EQ(de.DecodeDate(QStringLiteral("2039/12/31")), midnight);
    EXPECT_EQ(us.DecodeDate(QStringLiteral("2039/12/31")), midnight);
    for (const char* bad : {"", "yesterday", "2039/02/30", "39/12/31x", "2039/13/01"}) {
        EXPECT_EQ(us.DecodeDate(QString::fromUtf8(bad)), std::nullopt) << bad;
    }
}

TEST(ValueCodec, DigitStrings) {
    using Five = std::array<bool, 5>;
    EXPECT_EQ(ValueCodec::DecodeFlags<5>(QStringLiteral("10110")),
              (Five{true, false, true, true, false}));
    // A longer text gives its first digits, as the older ten-digit key needs.
    EXPECT_EQ(ValueCodec::DecodeFlags<5>(QStringLiteral("0111122002")),
              (Five{false, true, true, true, true}));
    for (const char* bad : {"1011", "", "10x10", "12110"}) {
        EXPECT_EQ(ValueCodec::DecodeFlags<5>(QString::fromUtf8(bad)), std::nullopt) << bad;
    }
    EXPECT_EQ(ValueCodec::EncodeFlags(Five{true, false, true, true, false}),
              QStringLiteral("10110"));

    const auto states = ValueCodec::DecodeAttrStates(QStringLiteral("20120"));
    ASSERT_TRUE(states);
    EXPECT_EQ(ValueCodec::EncodeAttrStates(*states), QStringLiteral("20120"));
    EXPECT_EQ(ValueCodec::DecodeAttrStates(QStringLiteral("2203")), std::nullopt);
    EXPECT_EQ(ValueCodec::DecodeAttrStates(QStringLiteral("22302")), std::nullopt);
}

}  // namespace
}  // namespace zorvel

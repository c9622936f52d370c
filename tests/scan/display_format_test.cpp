// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/display_format.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFileInfo>
#include <QLocale>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <limits>
#include <ostream>
#include <thread>
#include <vector>

#include "settings/language.h"
#include "settings/message_ids.h"
#include "support/qt_printers.h"
#include "support/test_files.h"
#include "util/locale_format.h"

namespace zorvel {

static void PrintTo(const LocalDateTime& t, std::ostream* out) {
    *out << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':'
         << t.second;
}

namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Units of very different lengths, so that cutting and padding both show.
MessageTable SizeUnits() {
    MessageTable messages;
    messages.Set(kMsgBytesUnit, QStringLiteral("bytes"));
    messages.Set(kMsgKbUnit, QStringLiteral("K"));
    messages.Set(kMsgMbUnit, QStringLiteral("Mb"));
    messages.Set(kMsgGbUnit, QStringLiteral("Gigabytes"));
    return messages;
}

TEST(FormatSizeTest, StaysInAUnitUpTo9999AndAlwaysCutsDown) {
    constexpr std::uint64_t kKb = 1024;
    constexpr std::uint64_t kGb = kKb * kKb * kKb;
    const struct {
        std::uint64_t bytes;
        const char* expected;
    } cases[] = {
        {0, "0 by"},
        {1, "1 by"},
        {3212, "3,212 by"},
        {9999, "9,999 by"},
        {10000, "9 K "},
        {76800, "75 K "},
        {10239999, "9,999 K "},
        {10240000, "9 Mb"},
        {kGb * 10000 - 1, "9,999 Gi"},
        {kGb * 10000, "9 Tb"},
        {std::uint64_t{1} << 40, "1,024 Gi"},
        {std::uint64_t{1} << 50, "1,024 Tb"},
        {std::numeric_limits<std::uint64_t>::max(), "16,777,215 Tb"},
    };
    const SizeFormatter formatter(SizeUnits(), kEnglish);
    for (const auto& c : cases) {
        EXPECT_EQ(formatter.FormatSize(c.bytes), QString::fromUtf8(c.expected)) << c.bytes;
        // Asked again (the formatter keeps its numbers), the text is the same.
        EXPECT_EQ(formatter.FormatSize(c.bytes), QString::fromUtf8(c.expected)) << c.bytes;
    }
}

TEST(FormatSizeTest, UsesTheLocaleThousandsSeparator) {
    const SizeFormatter german(SizeUnits(), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.FormatSize(3212), QStringLiteral("3.212 by"));
    EXPECT_EQ(german.FormatSize(std::uint64_t{1} << 50), QStringLiteral("1.024 Tb"));
    // The run's locale, as the program uses it (English here).
    const SizeFormatter system(SizeUnits(), QLocale::system());
    EXPECT_EQ(system.FormatSize(3212), QStringLiteral("3,212 by"));
}

// Listings write ASCII digits in every locale, sizes as dates, with the
// locale's thousands separator; an Arabic or Persian separator is kept.
TEST(FormatSizeTest, AsciiDigitsInLocalesWithTheirOwnDigits) {
    for (const char* name : {"ar_SA", "fa_IR"}) {
        const QLocale locale{QString::fromLatin1(name)};
        const QString group = locale.groupSeparator();
        EXPECT_EQ(SizeFormatter(SizeUnits(), locale).FormatSize(3212),
                  QStringLiteral("3") + group + QStringLiteral("212 by"))
            << name;
        const DateTextFormat date(QStringLiteral("yyyy/mm/dd hh:nn"), DateSeparator(locale),
                                  TimeSeparator(locale));
        EXPECT_EQ(date.Format(LocalDateTime{1999, 2, 9, 7, 5, 33}),
                  QStringLiteral("1999/02/09 07:05"))
            << name;
    }
}

// The numbers below 10,000 are written by hand: in every kind of locale
// (no grouping, a dot, a narrow space, grouping only from five digits, digits
// of their own) they read as the locale itself writes them.
TEST(FormatSizeTest, HandWrittenNumbersMatchTheLocalesOwn) {
    const MessageTable units = SizeUnits();
    for (const char* name :
         {"C", "en_US", "de_DE", "fr_FR", "es_ES", "de_CH", "hi_IN", "ar_EG", "fa_IR", "pl_PL"}) {
        const QLocale locale{QString::fromLatin1(name)};
        const SizeFormatter formatter(units, locale);
        for (qulonglong value = 0; value < 10000; ++value) {
            const QString expected = WithAsciiDigits(locale.toString(value)) + u' ';
            ASSERT_EQ(formatter.FormatSize(value), expected + QStringLiteral("by"))
                << name << ' ' << value;
            // From 10 Kb on, the same numbers in the next unit, cut down.
            if (value >= 10) {
                ASSERT_EQ(formatter.FormatSize(value * 1024 + 1023),
                          expected + QStringLiteral("K "))
                    << name << ' ' << value;
            }
        }
    }
}

// A record's date text is made from its time as it is written; records of
// one minute share the text, and a record of another minute, or of the same
// clock minute on another day, gets its own.
TEST(RecordTextsTest, DatesOfNeighbouringRecords) {
    test::ScopedTimeZone zone("UTC");
    MessageTable messages;
    const RecordTexts texts(messages, kEnglish, QStringLiteral("yyyy/mm/dd"));
    const struct {
        std::int64_t time;
        const char* expected;
    } cases[] = {
        {979560000, "2001/01/15 12:00"},         {979560059, "2001/01/15 12:00"},
        {979560060, "2001/01/15 12:01"},         {979560000, "2001/01/15 12:00"},
        {979560000 + 86400, "2001/01/16 12:00"}, {979560000, "2001/01/15 12:00"},
    };
    FileRecord record;
    for (const auto& c : cases) {
        record.LastWriteTime = c.time;
        EXPECT_EQ(texts.Date(record), QString::fromUtf8(c.expected)) << c.time;
    }
}

// Plain ASCII names are lowered by a shortcut: it must give what the full
// Unicode lowering gives, and leave Turkish to its own rules.
TEST(LocaleCaseTest, LowerAgreesWithUnicodeAndKeepsTurkishRules) {
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    for (const char* name :
         {"", "plain name.txt", "Docs 5", "README", "x-Y_Z@0.TXT", "ÄBC Dé", "MiXeD ẞ", "IDLE"}) {
        const QString text = QString::fromUtf8(name);
        EXPECT_EQ(LocaleCase(kEnglish).Lower(text), text.toLower()) << name;
        EXPECT_EQ(LocaleCase(turkish).Lower(text), turkish.toLower(text)) << name;
    }
    EXPECT_EQ(LocaleCase(turkish).Lower(QStringLiteral("IDLE")), QStringLiteral("ıdle"));
}

TEST(DatePatternForTest, SixFormatsAndNothingElse) {
    const char* const expected[] = {"dd/mm/yy",   "mm/dd/yy",   "yy/mm/dd",
                                    "dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd"};
    for (int format = 0; format < 6; ++format) {
        EXPECT_EQ(DatePatternFor(format),
                  std::optional<QString>(QString::fromUtf8(expected[format])))
            << format;
    }
    for (const std::int32_t format : {-1, 6, 32767}) {
        EXPECT_EQ(DatePatternFor(format), std::nullopt) << format;
    }
}

TEST(DateTextFormatTest, EveryPatternWithTheLocaleSeparators) {
    const LocalDateTime ninthFebruary{1999, 2, 9, 7, 5, 33};
    const QLocale german(QLocale::German, QLocale::Germany);
    ASSERT_EQ(DateSeparator(german), QChar(u'.'));
    const struct {
        int dateFormat;
        const char* english;
        const char* german;
    } cases[] = {
        {0, "09/02/99 07:05", "09.02.99 07:05"},     {1, "02/09/99 07:05", "02.09.99 07:05"},
        {2, "99/02/09 07:05", "99.02.09 07:05"},     {3, "09/02/1999 07:05", "09.02.1999 07:05"},
        {4, "02/09/1999 07:05", "02.09.1999 07:05"}, {5, "1999/02/09 07:05", "1999.02.09 07:05"},
    };
    for (const auto& c : cases) {
        const QString pattern = DatePatternFor(c.dateFormat).value() + QStringLiteral(" hh:nn");
        const DateTextFormat english(pattern, DateSeparator(kEnglish), TimeSeparator(kEnglish));
        const DateTextFormat inGerman(pattern, DateSeparator(german), TimeSeparator(german));
        EXPECT_EQ(english.Format(ninthFebruary), QString::fromUtf8(c.english)) << c.dateFormat;
        EXPECT_EQ(inGerman.Format(ninthFebruary), QString::fromUtf8(c.german)) << c.dateFormat;
    }
}

TEST(DateTextFormatTest, FieldsAreZeroPaddedAndOtherCharactersCopied) {
    const struct {
        const char* pattern;
        LocalDateTime time;
        const char* expected;
    } cases[] = {
        {"yyyymmddhhnn", {1999, 2, 9, 7, 5, 33}, "199902090705"},
        {"yyyymmddhhnn", {2023, 12, 31, 23, 59, 59}, "202312312359"},
        {"yyyy/yy", {5, 1, 1, 0, 0, 0}, "0005-05"},
        {"yy", {2000, 1, 1, 0, 0, 0}, "00"},
        {"[dd] mm, hh.nn!", {1999, 2, 9, 0, 0, 0}, "[09] 02, 00.00!"},
        // Single letters are no fields.
        {"d m y h n", {1999, 2, 9, 7, 5, 0}, "d m y h n"},
    };
    for (const auto& c : cases) {
        const DateTextFormat format(QString::fromUtf8(c.pattern), u'-', u'.');
        EXPECT_EQ(format.Format(c.time), QString::fromUtf8(c.expected)) << c.pattern;
    }
}

TEST(FileTimeToLocalDateTest, UsesTheRulesInForceAtTheFilesOwnDate) {
    const struct {
        const char* zone;
        std::int64_t utc;
        LocalDateTime expected;
    } cases[] = {
        {"UTC", 0, {1970, 1, 1, 0, 0, 0}},
        {"UTC", -1, {1969, 12, 31, 23, 59, 59}},
        {"UTC", 918543933, {1999, 2, 9, 7, 5, 33}},
        // 2021-07-01 12:00 and 2021-01-15 12:00 UTC.
        {"Europe/Berlin", 1625140800, {2021, 7, 1, 14, 0, 0}},
        {"Europe/Berlin", 1610712000, {2021, 1, 15, 13, 0, 0}},
        // Either side of the spring change, 2021-03-28 01:00 UTC.
        {"Europe/Berlin", 1616893199, {2021, 3, 28, 1, 59, 59}},
        {"Europe/Berlin", 1616893200, {2021, 3, 28, 3, 0, 0}},
        {"America/New_York", 1625140800, {2021, 7, 1, 8, 0, 0}},
        {"America/New_York", 1610712000, {2021, 1, 15, 7, 0, 0}},
        // Either side of the autumn change, 2021-11-07 06:00 UTC.
        {"America/New_York", 1636264799, {2021, 11, 7, 1, 59, 59}},
        {"America/New_York", 1636264800, {2021, 11, 7, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        const test::ScopedTimeZone zone(c.zone);
        EXPECT_EQ(FileTimeToLocalDate(c.utc), c.expected) << c.zone << ' ' << c.utc;
        // The filter and the record's text ask for the same entry: same answer.
        EXPECT_EQ(FileTimeToLocalDate(c.utc), c.expected) << c.zone << ' ' << c.utc;
    }
}

TEST(FileTimeToLocalDateTest, ClampsToTheYears1To9999InEveryZone) {
    const LocalDateTime first{1, 1, 1, 0, 0, 0};
    const LocalDateTime last{9999, 12, 31, 23, 59, 59};
    constexpr std::int64_t kLateInYear9999 = 253402297200;  // 9999-12-31 23:00 UTC
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York"}) {
        const test::ScopedTimeZone scope(zone);
        EXPECT_EQ(FileTimeToLocalDate(std::numeric_limits<std::int64_t>::max()), last) << zone;
        EXPECT_EQ(FileTimeToLocalDate(std::int64_t{1} << 50), last) << zone;
        EXPECT_EQ(FileTimeToLocalDate(std::numeric_limits<std::int64_t>::min()), first) << zone;
        EXPECT_EQ(FileTimeToLocalDate(-(std::int64_t{1} << 50)), first) << zone;
        EXPECT_LE(FileTimeToLocalDate(kLateInYear9999), last) << zone;
    }
    // Times inside the years 1 and 9999 are shown as they are.
    const test::ScopedTimeZone utc("UTC");
    EXPECT_EQ(FileTimeToLocalDate(kLateInYear9999), (LocalDateTime{9999, 12, 31, 23, 0, 0}));
    EXPECT_EQ(FileTimeToLocalDate(-62135550000), (LocalDateTime{1, 1, 1, 13, 0, 0}));
}

// The conversions for a listing give what the C library gives for every
// time: around clock changes, in zones ahead by half hours and with a
// half-hour change, with leap seconds (a "right/" zone), before standard
// time (Amsterdam's 19 minutes 32 seconds), at the clamps, and from several
// threads at once.
TEST(LocalTimesTest, ConvertAsTheCLibraryDoes) {
    std::vector<std::int64_t> times = {0,
                                       -1,
                                       std::numeric_limits<std::int64_t>::min(),
                                       std::numeric_limits<std::int64_t>::max(),
                                       -62135596800,
                                       -62135596800 - 86400,
                                       253402300799,
                                       253402300799 + 86400,
                                       -4260211200};  // 1835
    // Every 47 minutes and a second from 2015 to 2018 (the leap second at
    // the end of 2016, the changes of each year), and either side of the
    // changes by seconds.
    for (std::int64_t t = 1420070400; t < 1514764800; t += 47 * 60 + 1)
        times.push_back(t);
    for (const std::int64_t change : {1616893200, 1636264800, 1483228800, 1459612800, 1475337600})
        for (std::int64_t delta = -3; delta <= 3; ++delta)
            times.push_back(change + delta);
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata",
                             "Australia/Lord_Howe", "Europe/Amsterdam", "right/Europe/Berlin"}) {
        if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(zone)))
            continue;
        const test::ScopedTimeZone scope(zone);
        const LocalTimes local;
        std::vector<LocalDateTime> expected;
        for (const std::int64_t t : times)
            expected.push_back(FileTimeToLocalDate(t));
        std::atomic<int> differences = 0;
        std::vector<std::thread> threads;
        for (int thread = 0; thread < 4; ++thread) {
            threads.emplace_back([&] {
                for (std::size_t i = 0; i < times.size(); ++i)
                    differences += local.Convert(times[i]) == expected[i] ? 0 : 1;
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_EQ(local.Convert(times[i]), expected[i]) << zone << ' ' << times[i];
        EXPECT_EQ(differences, 0) << zone;
    }
}

TEST(MakeAttrTextTest, OneLetterPerBitInFixedPlaces) {
    const struct {
        std::uint32_t attributes;
        const char* expected;
    } cases[] = {
        {0, "     "},
        {kAttrBitArchive, " a   "},
        {kAttrBitDirectory | kAttrBitSystem | kAttrBitHidden, "d  sh"},
        {kAttrBitReadOnly, "  r  "},
        {kAttrBitReadOnly | kAttrBitHidden, "  r h"},
        {kAttrBitDirectory | kAttrBitArchive | kAttrBitReadOnly | kAttrBitSystem | kAttrBitHidden,
         "darsh"},
        // Bits without a letter show nothing.
        {0xFFFFFF00u | kAttrBitSystem, "   s "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeAttrText(c.attributes), QString::fromUtf8(c.expected)) << c.attributes;
    }
}

TEST(CapitalizeNameTest, OneCaseNamesGetAnInitialCapitalMixedOnesStay) {
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const struct {
        const char* name;
        const char* expected;
        const QLocale& locale;
    } cases[] = {
        {"README.TXT", "Readme.txt", kEnglish},
        {"readme.txt", "Readme.txt", kEnglish},
        {"ReadMe.txt", "ReadMe.txt", kEnglish},
        {"1999", "1999", kEnglish},
        {"", "", kEnglish},
        {"ÄRGER.TXT", "Ärger.txt", kEnglish},
        {"ärger.txt", "Ärger.txt", kEnglish},
        {"straße", "Straße", kEnglish},
        // Blanks are part of the name: nothing is trimmed.
        {"  README ", "  readme ", kEnglish},
        // The first letter takes its title case, not its upper case.
        {"ǆemal", "ǅemal", kEnglish},
        {"ǄEMAL", "ǅemal", kEnglish},
        // A letter outside the Basic Multilingual Plane.
        {"𐐨𐐨.txt", "𐐀𐐨.txt", kEnglish},
        {"𐐀𐐀.TXT", "𐐀𐐨.txt", kEnglish},
        // Case is mapped by the given locale.
        {"ILIK", "Ilık", turkish},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CapitalizeName(QString::fromUtf8(c.name), c.locale),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

}  // namespace
}  // namespace zorvel

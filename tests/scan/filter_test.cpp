// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/filter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QLocale>
#include <cstdint>
#include <ctime>
#include <limits>

#include "scan/listing_data.h"
#include "settings/settings.h"
#include "support/qt_printers.h"
#include "support/test_files.h"

namespace zorvel {
namespace {

// Checks the listing filter in two stages: cutting a comma-separated filter text into name
// patterns, and deciding whether a single entry passes the name, size, date and attribute tests. A
// case fills a Settings, usually through OnlyTest so that one test alone decides, builds an
// EntryFilter from it and asks that filter about a record made by Entry. Where a case starts from
// the raw filter text, BuildNamePatterns has to run first, because the filter is handed the
// finished pattern list. The date cases also depend on the process time zone, which must be set
// before any local time is worked out.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Settings with exactly one of the four tests switched on.
Settings OnlyTest(FilterSwitch test) {
    Settings settings;
    // All four switches are cleared explicitly, so the outcome does not depend on which tests a
    // default Settings has on.
    settings.Filter = {false, false, false, false};
    settings.Filter[test] = true;
    return settings;
}

// The defaults give an entry with no attributes, no bytes and a write time of 1970-01-01 00:00
// UTC, so a case names only the properties it is about.
FindRecord Entry(const QString& name, std::uint32_t attributes = 0, std::uint64_t size = 0,
                 std::int64_t lastWrite = 0) {
    FindRecord entry;
    entry.name = name;
    // The raw name is derived from the same text, so the two forms of the name can't disagree.
    entry.rawName = name.toUtf8();
    entry.attributes = attributes;
    entry.size = size;
    entry.lastWriteTime = lastWrite;
    return entry;
}

// Seconds since 1970 UTC of a local wall-clock time, by the C library's rules.
std::int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0: June 1999 is stored as 99 and 5.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value makes mktime work out from the zone's rules whether summer time applies.
    // With 0, a June time in Berlin would be read as standard time and come out an hour late.
    parts.tm_isdst = -1;
    // mktime reads the process time zone, so a caller that needs a particular zone must keep a
    // ScopedTimeZone alive around the call.
    return static_cast<std::int64_t>(std::mktime(&parts));
}

TEST(BuildNamePatternsTest, SplitsAtEveryCommaAndTrimsThePieces) {
    // Empty pieces are kept, so n commas give n + 1 patterns: "  a ,, b," has three commas and
    // yields "a", "", "b", "". Only the ends of a piece are trimmed; the blank inside "my
    // file.txt" stays.
    const struct {
        const char* filterName;
        QStringList expected;
    } cases[] = {
        {"*.txt, *.DOC", {"*.txt", "*.DOC"}},
        {"*.*", {"*.*"}},
        {"", {""}},
        {",", {"", ""}},
        {"  a ,, b,", {"a", "", "b", ""}},
        {" my file.txt ", {"my file.txt"}},
    };
    for (const auto& c : cases) {
        Settings settings = OnlyTest(kFilterName);
        settings.FilterName = QString::fromUtf8(c.filterName);
        ListingData run;
        BuildNamePatterns(settings, run);
        EXPECT_EQ(run.NamePatterns, c.expected) << c.filterName;
    }
}

TEST(BuildNamePatternsTest, EveryBuildReplacesTheEarlierPatterns) {
    ListingData run;
    Settings settings = OnlyTest(kFilterName);
    settings.FilterName = QStringLiteral("*.txt,*.doc");
    BuildNamePatterns(settings, run);
    // This has to hold before going on: the next build proves replacement only if two patterns
    // were there to be replaced.
    ASSERT_EQ(run.NamePatterns, QStringList({"*.txt", "*.doc"}));

    settings.FilterName = QStringLiteral("*.pdf");
    BuildNamePatterns(settings, run);
    EXPECT_EQ(run.NamePatterns, QStringList({"*.pdf"}));

    // With the name test off the list is empty, whatever FilterName holds.
    settings.Filter[kFilterName] = false;
    // FilterName still holds "*.pdf" here, so an empty list can come only from the switch.
    BuildNamePatterns(settings, run);
    EXPECT_TRUE(run.NamePatterns.isEmpty());
}

TEST(MatchesFilterTest, NamePassesWhenAnyPatternMatches) {
    // With "*.", "notes" is tried as "notes." and passes, while ".profile" already has a dot, gets
    // none appended and fails. The "[abc" rows show that a bracket is an ordinary character and
    // opens no set. In "*.doc," the trailing comma adds an empty pattern, which must not match
    // "notes" either.
    const struct {
        const char* filterName;
        const char* name;
        bool passes;
    } cases[] = {
        {"*.txt, *.DOC", "Report.doc", true},
        {"*.txt, *.DOC", "a.TXT", true},
        {"*.txt, *.DOC", "notes", false},
        {"*.txt, *.DOC", "notes.pdf", false},
        // A name without "." is tried with one appended.
        {"*.", "notes", true},
        {"*.", "Makefile", true},
        {"*.", "a.txt", false},
        {"*.", ".profile", false},
        {"*", "notes", true},
        {"*", "a.txt", true},
        {"*.*", "notes", true},
        {"*.*", "a.txt", true},
        {"*.*", ".profile", true},
        {"*.*", "archive.tar.gz", true},
        {"ärger.*", "ÄRGER.TXT", true},
        {"[abc", "[abc.txt", false},
        {"[abc*", "[abc.txt", true},
        // An empty pattern lets nothing through.
        {"", "a.txt", false},
        {"", "notes", false},
        {"*.doc,", "notes", false},
    };
    for (const auto& c : cases) {
        Settings settings = OnlyTest(kFilterName);
        settings.FilterName = QString::fromUtf8(c.filterName);
        ListingData run;
        BuildNamePatterns(settings, run);
        const EntryFilter filter(settings, run.NamePatterns, kEnglish);
        EXPECT_EQ(filter.MatchesFilter(Entry(QString::fromUtf8(c.name))), c.passes)
            << "'" << c.filterName << "' " << c.name;
    }
}

TEST(MatchesFilterTest, NameCaseIsFoldedByTheFiltersLocale) {
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const struct {
        const QLocale& locale;
        const char* pattern;
        const char* name;
        bool passes;
    } cases[] = {
        {turkish, "ılık.*", "ILIK.TXT", true},  {turkish, "istanbul.*", "İSTANBUL.TXT", true},
        {turkish, "*.ini", "SETUP.INI", false}, {kEnglish, "ılık.*", "ILIK.TXT", false},
        {kEnglish, "*.ini", "SETUP.INI", true},
    };
    for (const auto& c : cases) {
        Settings settings = OnlyTest(kFilterName);
        // The pattern goes in directly as a one-element list, so this case doesn't depend on
        // BuildNamePatterns.
        const EntryFilter filter(settings, {QString::fromUtf8(c.pattern)}, c.locale);
        EXPECT_EQ(filter.MatchesFilter(Entry(QString::fromUtf8(c.name))), c.passes)
            << c.locale.name().toStdString() << " '" << c.pattern << "' " << c.name;
    }
}

TEST(MatchesFilterTest, SizeBoundsAreInclusive) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    constexpr std::int32_t kLargestLimit = std::numeric_limits<std::int32_t>::max();
    // A limit counts units of 1024 bytes and sizes are compared to the byte: 10 means 10240, so
    // 10241 already fails "at most". The limit 3000000 gives 3072000000 bytes, more than a signed
    // 32-bit product can hold, so the multiplication has to be done in a wider type.
    const struct {
        bool atLeast;
        std::int32_t limitKb;
        std::uint64_t size;
        bool passes;
    } cases[] = {
        {true, 10, 10240, true},
        {true, 10, 10239, false},
        {false, 10, 10240, true},
        {false, 10, 10241, false},
        {true, 0, 0, true},
        {true, 0, kMax, true},
        {false, 0, 0, true},
        {false, 0, 1, false},
        {true, 3000000, 3071999999, false},
        {true, 3000000, 3072000000, true},
        {false, 3000000, 3072000000, true},
        {false, 3000000, 3072000001, false},
        // The limit in bytes does not fit in 32 bits.
        {true, kLargestLimit, std::uint64_t{kLargestLimit} * 1024, true},
        {true, kLargestLimit, std::uint64_t{kLargestLimit} * 1024 - 1, false},
        {false, kLargestLimit, kMax, false},
    };
    for (const auto& c : cases) {
        Settings settings = OnlyTest(kFilterSize);
        // One limit serves both directions: true makes it a lower bound, false an upper bound.
        settings.FilterSizeMin = c.atLeast;
        settings.FilterSize = c.limitKb;
        const EntryFilter filter(settings, {}, kEnglish);
        EXPECT_EQ(filter.MatchesFilter(Entry(QStringLiteral("a.txt"), 0, c.size)), c.passes)
            << (c.atLeast ? "at least " : "at most ") << c.limitKb << " kb, size " << c.size;
    }
}

TEST(MatchesFilterTest, DateRangeIncludesTheWholeEndDay) {
    // Summer time in June: local time and UTC differ by two hours.
    const test::ScopedTimeZone zone("Europe/Berlin");
    struct Moment {
        // Wall-clock parts, turned into seconds by LocalSeconds in the loop, so the write times
        // come from the C library and not from QDateTime like the bounds.
        int year, month, day, hour, minute, second;
    };
    // The zone is set before this table because its bounds are local times too. An end at midnight
    // stands for that whole day, but one at 00:01 covers only that minute, up to 00:01:59. Adding
    // a fixed 24 hours to the end would fail where clocks change: from midnight on 1999-03-28 it
    // reaches 01:00 on the 29th, and from 1999-10-31 it stops at 23:00 the same day. The default
    // range runs past January 2038, beyond what signed 32-bit seconds can hold.
    const struct {
        QDateTime earliest;
        QDateTime latest;
        Moment written;
        bool passes;
    } cases[] = {
        {LocalMidnight(1999, 6, 1), LocalMidnight(1999, 6, 7), {1999, 6, 1, 0, 0, 0}, true},
        {LocalMidnight(1999, 6, 1), LocalMidnight(1999, 6, 7), {1999, 6, 6, 23, 59, 0}, true},
        {LocalMidnight(1999, 6, 1), LocalMidnight(1999, 6, 7), {1999, 5, 31, 23, 59, 59}, false},
        {LocalMidnight(1999, 6, 1), LocalMidnight(1999, 6, 7), {1999, 6, 7, 0, 0, 0}, true},
        {LocalMidnight(1999, 6, 1), LocalMidnight(1999, 6, 7), {1999, 6, 7, 23, 59, 59}, true},
        {LocalMidnight(1999, 6, 1), LocalMidnight(1999, 6, 7), {1999, 6, 8, 0, 0, 0}, false},
        // An end with a time of day of its own is that minute, as the
        // picker shows it; a start is used as it is.
        {LocalMidnight(1999, 6, 1), QDateTime({1999, 6, 7}, {12, 0}), {1999, 6, 7, 12, 0, 0}, true},
        {LocalMidnight(1999, 6, 1),
         QDateTime({1999, 6, 7}, {12, 0}),
         {1999, 6, 7, 12, 0, 59},
         true},
        {LocalMidnight(1999, 6, 1),
         QDateTime({1999, 6, 7}, {12, 0}),
         {1999, 6, 7, 12, 1, 0},
         false},
        {LocalMidnight(1999, 6, 1), QDateTime({1999, 6, 7}, {0, 1}), {1999, 6, 7, 0, 1, 30}, true},
        {LocalMidnight(1999, 6, 1), QDateTime({1999, 6, 7}, {0, 1}), {1999, 6, 7, 0, 2, 0}, false},
        {QDateTime({1999, 6, 1}, {12, 0}),
         LocalMidnight(1999, 6, 7),
         {1999, 6, 1, 11, 59, 59},
         false},
        {QDateTime({1999, 6, 1}, {12, 0}), LocalMidnight(1999, 6, 7), {1999, 6, 1, 12, 0, 0}, true},
        // A range of one day.
        {LocalMidnight(1999, 6, 7), LocalMidnight(1999, 6, 7), {1999, 6, 7, 18, 0, 0}, true},
        {LocalMidnight(1999, 6, 7), LocalMidnight(1999, 6, 7), {1999, 6, 6, 23, 59, 59}, false},
        // End days of 23 and 25 hours, where the clocks change.
        {LocalMidnight(1999, 3, 1), LocalMidnight(1999, 3, 28), {1999, 3, 28, 23, 59, 59}, true},
        {LocalMidnight(1999, 3, 1), LocalMidnight(1999, 3, 28), {1999, 3, 29, 0, 0, 0}, false},
        {LocalMidnight(1999, 10, 1), LocalMidnight(1999, 10, 31), {1999, 10, 31, 23, 59, 59}, true},
        {LocalMidnight(1999, 10, 1), LocalMidnight(1999, 10, 31), {1999, 11, 1, 0, 0, 0}, false},
        // The default range.
        {Settings().FilterDateMin, Settings().FilterDateMax, {1980, 1, 1, 0, 0, 0}, true},
        {Settings().FilterDateMin, Settings().FilterDateMax, {1979, 12, 31, 23, 59, 59}, false},
        {Settings().FilterDateMin, Settings().FilterDateMax, {2039, 12, 31, 23, 59, 59}, true},
        {Settings().FilterDateMin, Settings().FilterDateMax, {2040, 1, 1, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        Settings settings = OnlyTest(kFilterDate);
        settings.FilterDateMin = c.earliest;
        settings.FilterDateMax = c.latest;
        const EntryFilter filter(settings, {}, kEnglish);
        const Moment& w = c.written;
        const std::int64_t written =
            LocalSeconds(w.year, w.month, w.day, w.hour, w.minute, w.second);
        EXPECT_EQ(filter.MatchesFilter(Entry(QStringLiteral("a.txt"), 0, 0, written)), c.passes)
            << c.earliest.toString(Qt::ISODate).toStdString() << " to "
            << c.latest.toString(Qt::ISODate).toStdString() << ", written " << w.year << '-'
            << w.month << '-' << w.day << ' ' << w.hour << ':' << w.minute << ':' << w.second;
    }
}

TEST(MatchesFilterTest, EachAttributeStateTestsItsOwnBit) {
    const struct {
        AttrIndex state;
        std::uint32_t bit;
    } attributes[] = {
        {kAttrArchive, kAttrBitArchive},     {kAttrReadOnly, kAttrBitReadOnly},
        {kAttrHidden, kAttrBitHidden},       {kAttrSystem, kAttrBitSystem},
        {kAttrDirectory, kAttrBitDirectory},
    };
    constexpr std::uint32_t kAllBits =
        kAttrBitArchive | kAttrBitReadOnly | kAttrBitHidden | kAttrBitSystem | kAttrBitDirectory;
    for (const auto& a : attributes) {
        // The four other bits together: they must neither satisfy Set nor spoil Clear for the bit
        // under test.
        const std::uint32_t others = kAllBits & ~a.bit;
        const struct {
            AttrState state;
            std::uint32_t entryBits;
            bool passes;
        } cases[] = {
            {AttrState::Set, a.bit, true},    {AttrState::Set, others, false},
            {AttrState::Set, kAllBits, true}, {AttrState::Clear, a.bit, false},
            {AttrState::Clear, others, true}, {AttrState::Clear, 0, true},
            {AttrState::Either, a.bit, true}, {AttrState::Either, 0, true},
        };
        for (const auto& c : cases) {
            Settings settings = OnlyTest(kFilterAttr);
            // The remaining states are set to Either first, so that only the one assigned next can
            // reject the entry.
            settings.Attr.fill(AttrState::Either);
            settings.Attr[a.state] = c.state;
            const EntryFilter filter(settings, {}, kEnglish);
            EXPECT_EQ(filter.MatchesFilter(Entry(QStringLiteral("x"), c.entryBits)), c.passes)
                << "state " << a.state << " = " << static_cast<int>(c.state) << ", bits "
                << c.entryBits;
        }
    }
}

TEST(MatchesFilterTest, AllSwitchedOnTestsMustPassAndOffTestsAreIgnored) {
    const test::ScopedTimeZone zone("UTC");
    Settings settings;
    settings.Filter = {true, true, true, true};
    settings.FilterName = QStringLiteral("*.txt");
    // False makes the size an upper bound: with a limit of 1, an entry of 1024 bytes passes and
    // one of 1025 fails.
    settings.FilterSizeMin = false;
    settings.FilterSize = 1;
    settings.FilterDateMin = LocalMidnight(2000, 1, 1);
    settings.FilterDateMax = LocalMidnight(2000, 12, 31);
    settings.Attr.fill(AttrState::Either);
    settings.Attr[kAttrHidden] = AttrState::Clear;
    ListingData run;
    BuildNamePatterns(settings, run);
    const std::int64_t inRange = 960000000;  // 2000-06-03
    const std::int64_t outOfRange = 0;

    // The first entry passes all four tests. Each later one differs from it in a single property,
    // so its rejection can be traced to one test: name, size, date or attribute, in that order.
    const struct {
        FindRecord entry;
        bool passes;
    } cases[] = {
        {Entry(QStringLiteral("a.txt"), 0, 1024, inRange), true},
        {Entry(QStringLiteral("a.doc"), 0, 1024, inRange), false},
        {Entry(QStringLiteral("a.txt"), 0, 1025, inRange), false},
        {Entry(QStringLiteral("a.txt"), 0, 1024, outOfRange), false},
        {Entry(QStringLiteral("a.txt"), kAttrBitHidden, 1024, inRange), false},
    };
    const EntryFilter all(settings, run.NamePatterns, kEnglish);
    for (const auto& c : cases)
        EXPECT_EQ(all.MatchesFilter(c.entry), c.passes) << c.entry.name.toStdString();

    // Switched off, the same settings let everything through.
    settings.Filter = {false, false, false, false};
    // The pattern list still holds "*.txt", so "a.doc" gets through because the name test is off,
    // not because the patterns are gone.
    const EntryFilter none(settings, run.NamePatterns, kEnglish);
    for (const auto& c : cases)
        EXPECT_TRUE(none.MatchesFilter(c.entry)) << c.entry.name.toStdString();
}

}  // namespace
}  // namespace zorvel

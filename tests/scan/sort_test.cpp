// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/sort.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "scan/file_records.h"
#include "support/qt_printers.h"

namespace zorvel {
namespace {

// Checks the sort code for listings at two levels. Most tests describe directory entries as short
// rows, turn each row into a text key with MakeSortKey, let SortRecords rearrange a vector of
// indices by those keys, and read the names back through the indices. The others call GroupFirst,
// SortNames, CollationOrder, RankOrder and PutInListingOrder directly with hand-made or computed
// input. Lower-casing and collation use this one fixed locale, so the expected orders do not
// depend on the locale of the machine that runs the tests.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// The defaults let a row state only what its test is about: {"b.txt"} is a file of size 0 with a
// default date, and {"Beta", true} is a folder.
struct Found {
    const char* name;
    bool folder = false;
    std::uint64_t size = 0;
    LocalDateTime written{};
};

FindRecord EntryOf(const Found& found) {
    FindRecord entry;
    entry.name = QString::fromUtf8(found.name);
    entry.rawName = entry.name.toUtf8();
    // Only the folder bit can be set here. Other attribute bits are covered by GroupFirstTest,
    // which passes raw attribute values.
    entry.attributes = found.folder ? std::uint32_t{kAttrBitDirectory} : 0u;
    entry.size = found.size;
    return entry;
}

// Passes the lower-cased name both as the long and as the short name, so orders 1 and 2 give the
// same key here. Telling them apart takes a direct MakeSortKey call with two different names.
QString KeyOf(const Settings& settings, const Found& found) {
    const FindRecord entry = EntryOf(found);
    const QString lower = kEnglish.toLower(entry.name);
    return MakeSortKey(settings, entry, lower, lower, found.written);
}

// The names of the entries, in the order SortRecords gives them.
QStringList SortedNames(const Settings& settings, const std::vector<Found>& found) {
    std::vector<QString> keys;
    std::vector<std::int32_t> order;
    for (const Found& f : found) {
        // The index is taken before the key is added, so it is the position the new key is about
        // to get: 0 for the first row. With the two lines swapped the indices would start at 1 and
        // the last would point past the end.
        order.push_back(static_cast<std::int32_t>(keys.size()));
        keys.push_back(KeyOf(settings, f));
    }
    // Only the indices are rearranged. The keys stay where they are, in step with the rows, which
    // is why an index from the sorted order can look up its row below.
    SortRecords(keys, order, settings.OrderAZ, NameCollator(kEnglish));
    QStringList names;
    for (const std::int32_t index : order)
        names.append(QString::fromUtf8(found[static_cast<std::size_t>(index)].name));
    return names;
}

// orderBy as stored: 1 name, 2 short name, 3 size, 4 date, 5 extension.
Settings Order(std::int16_t orderBy, bool ascending,
               ListFormat format = ListFormat::IncludeSubdirectories, bool filesFirst = true) {
    Settings settings;
    // The cast does not check the number, so the key test can also pass 0, 6 and -1, for which it
    // expects an empty key.
    settings.OrderBy = static_cast<SortOrder>(orderBy);
    settings.OrderAZ = ascending;
    settings.Format = format;
    // True by default, yet a plain Order(1, true) still lists folders first, because files first
    // counts only together with the tree style.
    settings.FilesFirst = filesFirst;
    return settings;
}

// The swap needs both the tree style and files first; in the other formats the flag changes
// nothing. A hidden folder is grouped as a folder, so the folder bit is tested on its own and not
// by comparing the whole value.
TEST(GroupFirstTest, FoldersFirstExceptFilesFirstInTreeStyle) {
    const struct {
        ListFormat format;
        bool filesFirst;
        std::uint32_t attributes;
        bool first;
    } cases[] = {
        {ListFormat::TreeStyle, true, 0, true},
        {ListFormat::TreeStyle, true, kAttrBitDirectory, false},
        {ListFormat::TreeStyle, true, kAttrBitDirectory | kAttrBitHidden, false},
        {ListFormat::TreeStyle, false, 0, false},
        {ListFormat::TreeStyle, false, kAttrBitDirectory, true},
        {ListFormat::NoSubdirectories, true, kAttrBitDirectory, true},
        {ListFormat::NoSubdirectories, true, kAttrBitReadOnly, false},
        {ListFormat::IncludeSubdirectories, true, kAttrBitDirectory, true},
        {ListFormat::IncludeSubdirectories, false, 0, false},
        {ListFormat::FullPathList, true, kAttrBitDirectory, true},
        {ListFormat::FullPathList, true, 0, false},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.Format = c.format;
        settings.FilesFirst = c.filesFirst;
        EXPECT_EQ(GroupFirst(c.attributes, settings), c.first)
            << "format " << static_cast<int>(settings.Format) << " files first " << c.filesFirst
            << " attributes " << c.attributes;
    }
}

// A key is a group letter, "a" for the group that comes first and "b" for the other, then the
// order part, then the name. Orders 1 and 2 use the lower-cased name alone, while 3, 4 and 5 put a
// fixed-width part before the name in its own letter case. Size 40 becomes 15 digits,
// 000000000000040. An extension is what follows the last ".", cut or padded with spaces to five
// characters, so "gz" takes three spaces before the closing ".".
TEST(MakeSortKeyTest, GroupLetterAndOrderPart) {
    // Gives 199902090705 in the key: each part is padded with zeros, and the 33 seconds are
    // dropped.
    const LocalDateTime ninthFebruary{1999, 2, 9, 7, 5, 33};
    const struct {
        std::int16_t orderBy;
        Found found;
        const char* expected;
    } cases[] = {
        {1, {"Report.TXT"}, "breport.txt"},
        {1, {"Data", true}, "adata"},
        {2, {"Report.TXT"}, "breport.txt"},
        {3, {"Report.TXT", false, 40}, "b000000000000040Report.TXT"},
        {3, {"Data", true, 0}, "a000000000000000Data"},
        {3, {"big", false, 123456789012345}, "b123456789012345big"},
        // Longer than 15 digits: the last 15.
        {3, {"huge", false, std::numeric_limits<std::uint64_t>::max()}, "b744073709551615huge"},
        {4, {"Report.TXT", false, 0, ninthFebruary}, "b199902090705Report.TXT"},
        {4, {"old", false, 0, {5, 1, 2, 3, 4, 5}}, "b000501020304old"},
        {5, {"Report.TXT"}, "bTXT  .Report.TXT"},
        {5, {"a.javascript"}, "bjavas.a.javascript"},
        {5, {"archive.tar.gz"}, "bgz   .archive.tar.gz"},
        {5, {".profile"}, "bprofi..profile"},
        // No "." at all: an empty extension part.
        {5, {"Makefile"}, "b     .Makefile"},
        {5, {"Data", true}, "a     .Data"},
        {0, {"Report.TXT"}, ""},
        {6, {"Report.TXT"}, ""},
        {-1, {"Data", true}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyOf(Order(c.orderBy, true), c.found), QString::fromUtf8(c.expected))
            << c.orderBy << ' ' << c.found.name;
    }
    // MS-DOS order takes the short name it is given.
    const FindRecord entry = EntryOf({"Long file name.txt"});
    EXPECT_EQ(MakeSortKey(Order(2, true), entry, QStringLiteral("long file name.txt"),
                          QStringLiteral("longfi~1.txt"), {}),
              QStringLiteral("blongfi~1.txt"));
    // Files first in a tree-style run.
    EXPECT_EQ(KeyOf(Order(1, true, ListFormat::TreeStyle), {"a.txt"}), QStringLiteral("aa.txt"));
    // The letters trade places here: the folder gets "b", and the "aa.txt" above is the group
    // letter "a" followed by the name "a.txt".
    EXPECT_EQ(KeyOf(Order(1, true, ListFormat::TreeStyle), {"Sub", true}), QStringLiteral("bsub"));
}

TEST(SortRecordsTest, ByNameFoldersFirstAndZToAReversesTheGroups) {
    const std::vector<Found> found = {{"b.txt"}, {"Beta", true}, {"A.txt"}, {"alpha", true}};
    // The keys are "bb.txt", "abeta", "ba.txt" and "aalpha" in found order. The group letter leads
    // the key, so one text comparison puts folders first and sorts by name within each group.
    EXPECT_EQ(SortedNames(Order(1, true), found), QStringList({"alpha", "Beta", "A.txt", "b.txt"}));
    EXPECT_EQ(SortedNames(Order(1, false), found),
              QStringList({"b.txt", "A.txt", "Beta", "alpha"}));
    // Tree-style with files first.
    EXPECT_EQ(SortedNames(Order(1, true, ListFormat::TreeStyle), found),
              QStringList({"A.txt", "b.txt", "alpha", "Beta"}));
    // Descending order turns the group letter round as well: folders hold "b" in this style, so
    // they come first although files first is set.
    EXPECT_EQ(SortedNames(Order(1, false, ListFormat::TreeStyle), found),
              QStringList({"Beta", "alpha", "b.txt", "A.txt"}));
    EXPECT_EQ(SortedNames(Order(1, true, ListFormat::TreeStyle, false), found),
              QStringList({"alpha", "Beta", "A.txt", "b.txt"}));
}

TEST(SortRecordsTest, BySizeDateAndExtension) {
    // Padding to equal width makes the text comparison agree with the numbers: 5, 40, 300. Without
    // it "300" would come before "40" and "5". The two files of size 40 tie on the digits, and the
    // name that follows decides.
    EXPECT_EQ(SortedNames(
                  Order(3, true),
                  {{"c", false, 300}, {"b.txt", false, 40}, {"z", false, 5}, {"a.txt", false, 40}}),
              QStringList({"z", "a.txt", "b.txt", "c"}));
    // The name is part of the key, so descending order reverses it within equal sizes too: b.txt
    // now comes before a.txt.
    EXPECT_EQ(SortedNames(
                  Order(3, false),
                  {{"c", false, 300}, {"b.txt", false, 40}, {"z", false, 5}, {"a.txt", false, 40}}),
              QStringList({"c", "b.txt", "a.txt", "z"}));
    // The date key ends at the minute: within one minute the name decides.
    EXPECT_EQ(SortedNames(Order(4, true), {{"b", false, 0, {1999, 2, 9, 7, 5, 0}},
                                           {"a", false, 0, {1999, 2, 9, 7, 5, 59}},
                                           {"c", false, 0, {1999, 2, 9, 7, 4, 59}},
                                           {"d", false, 0, {1998, 12, 31, 23, 59, 0}}}),
              QStringList({"d", "c", "a", "b"}));
    // "javascript" is cut to "javas" and ties with the real "javas", so the names decide and
    // a.javascript comes first. Makefile leads because its extension part is all spaces, and "doc"
    // and "DOC" count as the same extension.
    EXPECT_EQ(SortedNames(Order(5, true),
                          {{"b.javas"}, {"a.javascript"}, {"Makefile"}, {"c.doc"}, {"d.DOC"}}),
              QStringList({"Makefile", "c.doc", "d.DOC", "a.javascript", "b.javas"}));
    EXPECT_EQ(SortedNames(Order(5, false),
                          {{"b.javas"}, {"a.javascript"}, {"Makefile"}, {"c.doc"}, {"d.DOC"}}),
              QStringList({"b.javas", "a.javascript", "d.DOC", "c.doc", "Makefile"}));
}

TEST(SortRecordsTest, EqualKeysKeepTheFoundOrderInBothDirections) {
    // Keys that differ only in letter case are equal.
    const std::vector<Found> sameSize = {
        {"A.txt", false, 40}, {"z", false, 5}, {"a.TXT", false, 40}, {"a.txt", false, 40}};
    EXPECT_EQ(SortedNames(Order(3, true), sameSize), QStringList({"z", "A.txt", "a.TXT", "a.txt"}));
    // The three files of size 40 move ahead of "z" but keep their order among themselves.
    // Reversing the ascending result would give a.txt, a.TXT, A.txt and fail here.
    EXPECT_EQ(SortedNames(Order(3, false), sameSize),
              QStringList({"A.txt", "a.TXT", "a.txt", "z"}));
    // Without an order every key is empty: the found order stays.
    const std::vector<Found> unordered = {{"c"}, {"Sub", true}, {"a"}, {"b"}};
    for (const bool ascending : {true, false}) {
        // An empty key has no group letter either, so the folder "Sub" is not moved to the front.
        EXPECT_EQ(SortedNames(Order(0, ascending), unordered), QStringList({"c", "Sub", "a", "b"}));
    }
}

TEST(SortRecordsTest, PermutesOnlyTheGivenIndices) {
    const std::vector<QString> records = {QStringLiteral("bc"), QStringLiteral("bd"),
                                          QStringLiteral("bb"), QStringLiteral("ba")};
    const QCollator collator = NameCollator(kEnglish);

    // Index 2 is left out on purpose. Its key "bb" would sort between "ba" and "bc", so it would
    // show up in the result if SortRecords worked on all records and not just on the indices
    // given.
    std::vector<std::int32_t> order = {1, 0, 3};
    SortRecords(records, order, true, collator);
    EXPECT_EQ(order, (std::vector<std::int32_t>{3, 0, 1}));
    // Starts from the result of the call above, {3, 0, 1}, and not from the first order.
    SortRecords(records, order, false, collator);
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 0, 3}));

    std::vector<std::int32_t> single = {2};
    // A single index and an empty list must come back unchanged, even though there are four
    // records.
    SortRecords(records, single, true, collator);
    EXPECT_EQ(single, std::vector<std::int32_t>{2});
    std::vector<std::int32_t> none;
    SortRecords(records, none, true, collator);
    EXPECT_TRUE(none.empty());
}

TEST(SortNamesTest, ByTheLocalesOrderIgnoringCase) {
    // Äpfel compares like "apfel", which comes before "apple" because "f" comes before "p". "x"
    // and "X" are equal to this collator, so they keep their given order in both directions.
    const QCollator collator = NameCollator(kEnglish);
    const struct {
        QStringList names;
        bool ascending;
        QStringList expected;
    } cases[] = {
        {{"beta", "Alpha", "gamma"}, true, {"Alpha", "beta", "gamma"}},
        {{"beta", "Alpha", "gamma"}, false, {"gamma", "beta", "Alpha"}},
        // Letters with marks sort with their base letter, not after "z".
        {{"zebra", "Äpfel", "apple", "Bern"}, true, {"Äpfel", "apple", "Bern", "zebra"}},
        {{"x", "X", "a"}, true, {"a", "x", "X"}},
        {{"x", "X", "a"}, false, {"x", "X", "a"}},
        {{"Only"}, false, {"Only"}},
        {{}, true, {}},
    };
    for (const auto& c : cases) {
        // SortNames works in place and the cases are const, so each one is sorted in a copy.
        QStringList names = c.names;
        SortNames(names, c.ascending, collator);
        EXPECT_EQ(names, c.expected) << c.names.join(u',').toStdString() << ' ' << c.ascending;
    }
}

TEST(CollationOrderTest, StableInBothDirections) {
    const std::vector<QString> texts = {QStringLiteral("b"), QStringLiteral("a"),
                                        QStringLiteral("B"), QStringLiteral("A")};
    const QCollator collator = NameCollator(kEnglish);
    // The result holds, for each place, the index of the text that belongs there: 1, 3, 0, 2 reads
    // a, A, b, B. Descending gives b, B, a, A, which is not the ascending result read backwards.
    EXPECT_EQ(CollationOrder(texts, true, collator), (std::vector<std::int32_t>{1, 3, 0, 2}));
    EXPECT_EQ(CollationOrder(texts, false, collator), (std::vector<std::int32_t>{0, 2, 1, 3}));
    EXPECT_EQ(CollationOrder(std::span(texts).first(1), false, collator),
              std::vector<std::int32_t>{0});
}

// Ranks with many ties, in folders small and large: the order is the
// stable one in both directions, and only a large folder calls keep-alive,
// once per 4,096 comparisons of a stable sort by the ranks themselves.
TEST(RankOrderTest, StableInBothDirectionsForEverySize) {
    // 256 and 257 lie on either side of the size above which keep-alive calls are expected at all.
    for (const std::size_t count : {0u, 1u, 2u, 20u, 256u, 257u, 3000u, 50000u}) {
        std::vector<std::int32_t> ranks(count);
        // 7919 leaves 2 when divided by 13, so the ranks run 0, 2, 4 up to 12, then 1, 3 and so
        // on. Only 13 different values occur, which gives thousands of ties in the largest folder.
        for (std::size_t i = 0; i < count; ++i)
            ranks[i] = static_cast<std::int32_t>((i * 7919) % 13);
        for (const bool ascending : {true, false}) {
            std::vector<std::int32_t> expected(count);
            for (std::size_t i = 0; i < count; ++i)
                expected[i] = static_cast<std::int32_t>(i);
            std::size_t comparisons = 0;
            std::stable_sort(expected.begin(), expected.end(), [&](std::int32_t a, std::int32_t b) {
                ++comparisons;
                // Both directions compare strictly, so equal ranks count as neither before nor
                // after each other and stay in index order. Using >= for descending would break
                // the ordering rules std::stable_sort relies on.
                return ascending ? ranks[a] < ranks[b] : ranks[a] > ranks[b];
            });
            std::size_t keepAlives = 0;
            EXPECT_EQ(RankOrder(ranks, ascending, [&keepAlives] { ++keepAlives; }), expected)
                << count << ' ' << ascending;
            // The whole division drops the unfinished rest: 10,000 comparisons would mean two
            // calls. The match is exact, so RankOrder has to count as many comparisons as the sort
            // above makes, however it finds the order.
            EXPECT_EQ(keepAlives, count > 256 ? comparisons / 4096 : 0)
                << count << ' ' << ascending;
            // Keeps the check above from passing with zero on both sides for the large folders.
            // 257 entries are over the limit but need fewer than 4,096 comparisons, so no call is
            // expected there.
            EXPECT_EQ(keepAlives > 0, count > 1000) << count << ' ' << ascending;
        }
    }
}

// Records put in a listing order in place: every kind of permutation, with
// cycles short and long, ends with each record where the order put it and
// the order the plain sequence.
TEST(PutInListingOrderTest, MovesEveryRecordToItsPlace) {
    const auto permutation = [](std::size_t count, std::size_t kind) {
        std::vector<std::int32_t> order(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t from = kind == 0   ? i                         // in place
                                     : kind == 1 ? count - 1 - i             // 2-cycles
                                     : kind == 2 ? (i + 1) % count           // one cycle
                                                 : (i * 7919 + 13) % count;  // scattered
            // order[i] is the old index of the record that belongs at place i; one cycle of three
            // is {1, 2, 0}. The scattered kind hits each index once because 7919 is prime and
            // larger than every count used here. A count that is a multiple of 7919 would repeat
            // indices.
            order[i] = static_cast<std::int32_t>(from);
        }
        return order;
    };
    for (const std::size_t count : {1u, 2u, 3u, 9u, 1024u, 5003u}) {
        for (std::size_t kind = 0; kind < 4; ++kind) {
            std::vector<std::int32_t> order = permutation(count, kind);
            // The call overwrites order, so the wanted places have to be copied first.
            const std::vector<std::int32_t> wanted = order;
            std::vector<FileRecord> records(count);
            for (std::size_t i = 0; i < count; ++i) {
                // Each record carries its old index in two fields, so a move that took only part
                // of a record along would be noticed.
                records[i].Name = QString::number(i);
                records[i].Bytes = i;
            }
            PutInListingOrder(records, order);
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_EQ(records[i].Bytes, static_cast<std::uint64_t>(wanted[i]))
                    << count << ' ' << kind << ' ' << i;
                ASSERT_EQ(records[i].Name, QString::number(wanted[i]));
                // With the plain sequence in place, records[order[i]] still reads the record it
                // read before the move.
                ASSERT_EQ(order[i], static_cast<std::int32_t>(i));
            }
        }
    }
}

}  // namespace
}  // namespace zorvel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/key_ranking.h"

#include <gtest/gtest.h>

#include <QCollator>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "scan/sort.h"

namespace zorvel {
namespace {

// A folder of count unique names whose keys are their extensions, of which
// there are few: runs of equal keys straddle the slices and the parts'
// bounds.
struct Folder {
    FolderNames names;
    std::vector<EntryFacts> entries;
};

Folder MakeFolder(std::size_t count, std::size_t extensions) {
    Folder folder;
    for (std::size_t i = 0; i < count; ++i) {
        folder.names.starts.push_back(static_cast<std::uint32_t>(folder.names.bytes.size()));
        // Scattered, so that no slice holds its keys in order.
        const std::size_t extension = (i * 7919) % extensions;
        folder.names.bytes += 'n';
        folder.names.bytes += std::to_string(i);
        folder.names.bytes += ".e";
        folder.names.bytes += std::to_string(extension);
        folder.names.bytes += '\0';
        folder.names.types.push_back(0);
        EntryFacts entry;
        entry.name = static_cast<std::uint32_t>(i);
        folder.entries.push_back(entry);
    }
    return folder;
}

EntryKeyMaker ExtensionKeys() {
    const QCollator collator = NameCollator(QLocale(QLocale::English));
    return [collator](const FindRecord& record) {
        return collator.sortKey(record.name.mid(record.name.lastIndexOf(u'.')));
    };
}

// Ranks merged from sorted slices in parts order the entries as the ranks
// of the folder ranked whole do, equal keys sharing one rank, whatever the
// number of parts (the parts' ranks need not be dense).
TEST(KeyMergeTest, PartsOrderTheEntriesAsTheWholeFolderRanked) {
    const std::size_t kSlice = 1000;
    const Folder folder = MakeFolder(12 * kSlice + 345, 97);
    std::vector<EntryFacts> whole = folder.entries;
    RankEntries(ExtensionKeys(), false, folder.names, whole);
    std::vector<std::size_t> byRank(whole.size());
    std::iota(byRank.begin(), byRank.end(), std::size_t{0});
    std::stable_sort(byRank.begin(), byRank.end(),
                     [&](std::size_t a, std::size_t b) { return whole[a].rank < whole[b].rank; });

    for (const std::size_t mostParts : {1, 2, 3, 8}) {
        const std::size_t count = (folder.entries.size() + kSlice - 1) / kSlice;
        std::vector<std::vector<EntryFacts>> entries(count);
        std::vector<SliceKeys> keys(count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto begin = folder.entries.begin() + static_cast<std::ptrdiff_t>(i * kSlice);
            const auto end = i + 1 < count ? begin + kSlice : folder.entries.end();
            entries[i].assign(begin, end);
            keys[i].Make(ExtensionKeys(), false, folder.names, entries[i]);
        }
        KeyMerge merge(mostParts);
        merge.PrepareParts(keys.data(), count);
        merge.MarkPartsReady();
        merge.MergeAllParts();
        std::vector<std::int32_t> merged;
        for (std::size_t i = 0; i < count; ++i)
            merged.insert(merged.end(), keys[i].ranks.begin(), keys[i].ranks.end());
        ASSERT_EQ(merged.size(), whole.size());
        for (std::size_t k = 1; k < byRank.size(); ++k) {
            const std::size_t before = byRank[k - 1];
            const std::size_t after = byRank[k];
            if (whole[before].rank == whole[after].rank)
                ASSERT_EQ(merged[before], merged[after])
                    << "entries " << before << ", " << after << ", up to " << mostParts << " parts";
            else
                ASSERT_LT(merged[before], merged[after])
                    << "entries " << before << ", " << after << ", up to " << mostParts << " parts";
        }
    }
}

}  // namespace
}  // namespace zorvel

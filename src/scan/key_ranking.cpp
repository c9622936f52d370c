// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/key_ranking.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "scan/sort.h"
#include "util/heap.h"

namespace zorvel {

namespace {

// The keys of a large folder are ranked in parts of about this many, with
// the parts' bounds chosen among this many keys of each slice.
constexpr std::size_t kKeysPerPart = 4096;
constexpr std::size_t kSamplesPerSlice = 4;

}  // namespace

bool GetsRank(const EntryFacts& entry, bool foldersOnly) {
    return !foldersOnly || ((entry.attributes & kAttrBitDirectory) != 0 && !entry.isLink);
}

void RankEntries(const EntryKeyMaker& maker, bool foldersOnly, const FolderNames& names,
                 std::vector<EntryFacts>& entries) {
    std::vector<QCollatorSortKey> keys;
    std::vector<EntryFacts*> ranked;
    keys.reserve(entries.size());
    FindRecord record;
    for (EntryFacts& entry : entries) {
        if (!GetsRank(entry, foldersOnly))
            continue;
        FillRecord(names, entry, record);
        keys.push_back(maker(record));
        ranked.push_back(&entry);
    }
    const std::vector<std::int32_t> ranks = DenseRanks(keys);
    for (std::size_t i = 0; i < ranked.size(); ++i)
        ranked[i]->rank = ranks[i];
}

void SliceKeys::Make(const EntryKeyMaker& maker, bool foldersOnly, const FolderNames& names,
                     const std::vector<EntryFacts>& entries) {
    FindRecord record;
    std::vector<std::uint32_t> keyed;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const EntryFacts& entry = entries[i];
        if (!GetsRank(entry, foldersOnly))
            continue;
        FillRecord(names, entry, record);
        keys.push_back(maker(record));
        keyed.push_back(static_cast<std::uint32_t>(i));
    }
    order.resize(keys.size());
    std::iota(order.begin(), order.end(), 0U);
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]) < 0; });
    sortedEntries.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        sortedEntries[i] = keyed[order[i]];
    entryCount = entries.size();
    made = true;
}

std::size_t SliceKeys::LowerBound(const QCollatorSortKey& key) const {
    const auto at = std::partition_point(order.begin(), order.end(), [&](std::uint32_t index) {
        return keys[index].compare(key) < 0;
    });
    return static_cast<std::size_t>(at - order.begin());
}

// Up to the most parts of about kKeysPerPart keys.
void KeyMerge::PrepareParts(SliceKeys* slices, std::size_t count) {
    slices_ = slices;
    count_ = count;
    const std::size_t most = merge_.Count();
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        slices[i].ranks.assign(slices[i].entryCount, -1);
        total += slices[i].order.size();
    }
    partCount_ = std::clamp<std::size_t>(total / kKeysPerPart, 1, most);
    if (partCount_ == 1)
        return;
    std::vector<const QCollatorSortKey*> samples;
    for (std::size_t i = 0; i < count; ++i) {
        const SliceKeys& slice = slices[i];
        for (std::size_t j = 0; j < kSamplesPerSlice && !slice.order.empty(); ++j)
            samples.push_back(&slice.keys[slice.order[j * slice.order.size() / kSamplesPerSlice]]);
    }
    std::sort(
        samples.begin(), samples.end(),
        [](const QCollatorSortKey* a, const QCollatorSortKey* b) { return a->compare(*b) < 0; });
    for (std::size_t part = 1; part < partCount_; ++part)
        bounds_.push_back(samples[part * samples.size() / partCount_]);
}

bool KeyMerge::MergeOnePart() {
    return partsReady_.load(std::memory_order_acquire) &&
           merge_.DoNext([this](std::size_t part) { MergeIfPart(part); });
}

void KeyMerge::MergeAllParts() {
    merge_.WaitForAll([this](std::size_t part) { MergeIfPart(part); });
    merge_.RethrowIfFailed();
}

// The items of merge_ beyond the part count have no work.
void KeyMerge::MergeIfPart(std::size_t part) {
    if (part < partCount_)
        MergePart(part);
}

// The keys from the part's lower bound (or the first) up to its upper bound
// (or the last); each gets the count of keys before the part plus its dense
// rank within it, so that ranks rise with the keys across all parts and
// equal keys share one.
void KeyMerge::MergePart(std::size_t part) {
    const QCollatorSortKey* low = part > 0 ? bounds_[part - 1] : nullptr;
    const QCollatorSortKey* high = part + 1 < partCount_ ? bounds_[part] : nullptr;
    std::vector<Run> runs;
    std::size_t before = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        SliceKeys& slice = slices_[i];
        if (slice.order.empty())
            continue;
        const std::size_t from = low != nullptr ? slice.LowerBound(*low) : 0;
        const std::size_t to = high != nullptr ? slice.LowerBound(*high) : slice.order.size();
        before += from;
        if (from < to)
            runs.push_back({&slice, from, to});
    }
    MergeRuns(runs, static_cast<std::int32_t>(before));
}

// Merges runs through a tournament of losers: each key takes about
// log2(runs) comparisons, all among the runs' heads. The merge reads each
// slice in key order and writes ranks into memory of its own: the entries,
// made on other threads, are touched only when the ranks are applied.
void KeyMerge::MergeRuns(std::vector<Run>& runs, std::int32_t base) {
    const std::size_t width = runs.size();
    // Each run's current key, none once the run is at its end.
    std::vector<const QCollatorSortKey*> heads(width);
    const auto advance = [&](std::size_t run) {
        const Run& r = runs[run];
        heads[run] = r.next < r.end ? &r.slice->keys[r.slice->order[r.next]] : nullptr;
    };
    for (std::size_t run = 0; run < width; ++run)
        advance(run);
    // Whether run a's head goes before run b's; a run at its end goes last.
    const auto first = [&heads](std::size_t a, std::size_t b) {
        const QCollatorSortKey* keyA = heads[a];
        const QCollatorSortKey* keyB = heads[b];
        if (keyA == nullptr || keyB == nullptr)
            return keyB == nullptr && keyA != nullptr;
        const int order = keyA->compare(*keyB);
        return order != 0 ? order < 0 : a < b;
    };
    // losers[node] for the inner nodes 1 .. width - 1; leaf i is node
    // width + i; the overall winner is kept apart.
    std::vector<std::size_t> losers(std::max<std::size_t>(width, 1), 0);
    const std::function<std::size_t(std::size_t)> play = [&](std::size_t node) {
        if (node >= width)
            return node - width;
        const std::size_t left = play(2 * node);
        const std::size_t right = play(2 * node + 1);
        const bool leftWins = first(left, right);
        losers[node] = leftWins ? right : left;
        return leftWins ? left : right;
    };
    std::size_t winner = width > 1 ? play(1) : 0;
    std::int32_t rank = base - 1;
    const QCollatorSortKey* previous = nullptr;
    while (width > 0 && heads[winner] != nullptr) {
        Run& run = runs[winner];
        const QCollatorSortKey& key = *heads[winner];
        if (previous == nullptr || previous->compare(key) != 0)
            ++rank;
        previous = &key;
        run.slice->ranks[run.slice->sortedEntries[run.next]] = rank;
        ++run.next;
        advance(winner);
        for (std::size_t node = (winner + width) / 2; node >= 1; node /= 2) {
            if (first(losers[node], winner))
                std::swap(losers[node], winner);
        }
    }
}

// A large folder's keys are freed by every idle thread at once: one thread
// alone would spend longer on them than on the merge. Each thread hands its
// allocator cache back before the slices count as freed.
void KeyMerge::FreeClaimedSlices() {
    if (!freeReady_.load(std::memory_order_acquire))
        return;
    std::size_t freed = 0;
    for (std::size_t i = nextToFree_.fetch_add(1, std::memory_order_relaxed); i < count_;
         i = nextToFree_.fetch_add(1, std::memory_order_relaxed)) {
        FreeVector(slices_[i].keys);
        FreeVector(slices_[i].order);
        FreeVector(slices_[i].sortedEntries);
        ++freed;
    }
    if (freed == 0)
        return;
    FlushThreadCache();
    if (slicesFreed_.fetch_add(freed, std::memory_order_acq_rel) + freed == count_)
        slicesFreed_.notify_all();
}

void KeyMerge::WaitForFreedSlices() {
    for (std::size_t freed = slicesFreed_.load(std::memory_order_acquire); freed < count_;
         freed = slicesFreed_.load(std::memory_order_acquire)) {
        slicesFreed_.wait(freed, std::memory_order_acquire);
    }
}

}  // namespace zorvel

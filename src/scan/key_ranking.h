// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ranking a folder's entries by the walk's sort keys on the threads that
// read it, so that the walk orders the folder by rank without making a key.
// A small folder is ranked in one go (RankEntries). A large one's slices
// each make and sort their own keys (SliceKeys, on whichever thread examined
// the slice); KeyMerge then gives the ranks in parts that cover key ranges,
// merged on several threads at once, and has the keys freed by every free
// thread once the ranks are given.
//
// Locking: none of its own. A slice's keys are written by the thread that
// makes them and read by others only after its SharedItems item is done;
// the parts' bounds are written before partsReady is set (release) and read
// after it is seen (acquire); each part writes the ranks of its own keys
// only.

#include <QCollatorSortKey>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scan/directory_reader.h"
#include "scan/posix_directory_reader.h"
#include "util/shared_items.h"

namespace zorvel {

// One thread's key maker, made again when the walk asks for another.
struct KeySlot {
    std::uint64_t generation = 0;
    EntryKeyMaker maker;
    bool foldersOnly = false;
};

// Whether entry gets a rank: every entry, or with foldersOnly the folders
// the walk goes into.
bool GetsRank(const EntryFacts& entry, bool foldersOnly);

// Each entry's rank among the keys maker makes of them (equal keys, equal
// ranks).
void RankEntries(const EntryKeyMaker& maker, bool foldersOnly, const FolderNames& names,
                 std::vector<EntryFacts>& entries);

// The keys of one slice's entries that get a rank: the keys in the
// entries' order, their order by key, and where in the slice the entry of
// each key in key order is; the ranks of the slice's entries, given by the
// merge.
struct SliceKeys {
    std::vector<QCollatorSortKey> keys;
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> sortedEntries;
    std::vector<std::int32_t> ranks;
    std::size_t entryCount = 0;
    bool made = false;

    void Make(const EntryKeyMaker& maker, bool foldersOnly, const FolderNames& names,
              const std::vector<EntryFacts>& entries);
    // Where the first key in key order is that is not before key.
    std::size_t LowerBound(const QCollatorSortKey& key) const;
};

// The merge of the slices' keys into ranks, in up to mostParts parts.
class KeyMerge {
  public:
    explicit KeyMerge(std::size_t mostParts) : merge_(std::max<std::size_t>(mostParts, 1)) {}

    // On the reading thread, once every slice's keys are made: chooses the
    // parts' bounds among keys sampled from the slices, so that equal keys
    // always fall in one part.
    void PrepareParts(SliceKeys* slices, std::size_t count);
    std::size_t PartCount() const { return partCount_; }
    // Set once the parts are prepared (release), so that helpers may merge.
    void MarkPartsReady() { partsReady_.store(true, std::memory_order_release); }
    bool HasPartsToClaim() const {
        return partsReady_.load(std::memory_order_acquire) && merge_.HasUnclaimed();
    }
    // Claims the next part once the parts are ready and merges it; false
    // when there is none to claim.
    bool MergeOnePart();
    // On the reading thread: merges the parts left and waits for the rest.
    void MergeAllParts();

    // Once every part is merged: any free thread frees the keys of the
    // slices it claims and hands its allocator cache back, so that the
    // pages the keys held can go back to the system.
    void MarkFreeReady() { freeReady_.store(true, std::memory_order_release); }
    bool HasSlicesToFree() const {
        return freeReady_.load(std::memory_order_acquire) &&
               nextToFree_.load(std::memory_order_relaxed) < count_;
    }
    void FreeClaimedSlices();
    void WaitForFreedSlices();

    SharedItems& Items() { return merge_; }

  private:
    struct Run {
        SliceKeys* slice;
        std::size_t next;
        std::size_t end;
    };
    void MergeIfPart(std::size_t part);
    void MergePart(std::size_t part);
    static void MergeRuns(std::vector<Run>& runs, std::int32_t base);

    SliceKeys* slices_ = nullptr;
    std::size_t count_ = 0;
    std::vector<const QCollatorSortKey*> bounds_;
    std::size_t partCount_ = 0;
    std::atomic<bool> partsReady_ = false;
    SharedItems merge_;
    std::atomic<bool> freeReady_ = false;
    std::atomic<std::size_t> nextToFree_ = 0;
    std::atomic<std::size_t> slicesFreed_ = 0;
};

}  // namespace zorvel

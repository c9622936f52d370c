// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The slices of one large folder being examined: any free thread claims the
// next slice and examines its entries (and, when the folder is ranked, makes
// and sorts their keys); the thread reading the folder takes the slices in
// their order, or, when ranked, has their keys merged into ranks first
// (KeyMerge) and applies the ranks.
//
// Locking: none of its own. A slice is written by the thread that claimed it
// and read by others only once its item in examine is done (SharedItems
// orders the two). The names and the descriptor are the reading thread's,
// which keeps them until no helper is in a slice (PostedTask).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "scan/key_ranking.h"
#include "scan/posix_directory_reader.h"
#include "util/shared_items.h"

namespace zorvel {

// A folder of more than twice this many entries is examined in slices of
// this many.
inline constexpr std::size_t kSliceEntries = 256;

// Whether a folder is examined in slices.
inline bool IsSliced(const FolderNames& names) {
    return names.size() > 2 * kSliceEntries;
}

class FolderSlices {
  public:
    // The slices of names in the folder examineFd, ranked when keys has a
    // key maker; their keys merged in up to mostParts parts. Nothing is
    // examined once stop is set.
    FolderSlices(int examineFd, const FolderNames& names, const KeySlot& keys,
                 std::size_t mostParts, const std::atomic<bool>& stop);

    std::size_t Count() const { return count_; }
    const FolderNames& Names() const { return names_; }
    bool Ranked() const { return ranked_; }

    // Claims the next slice, if one is left, and examines it with keys (the
    // calling thread's); false when every slice was claimed.
    bool ExamineOne(const KeySlot& keys);
    // On the reading thread: waits until slice index is examined, examining
    // others meanwhile, and throws what its examiner threw.
    void WaitForSlice(std::size_t index, const KeySlot& keys);
    // The entries of slice i, in the names' order; the reading thread's once
    // the slice is done (and, when ranked, its ranks applied).
    std::vector<EntryFacts>& Entries(std::size_t i) { return entries_[i]; }

    // On the reading thread, once every slice is examined: makes the keys an
    // examiner without a key maker left, and prepares the merge.
    void PrepareRanking(const KeySlot& keys);
    KeyMerge& Merge() { return merge_; }
    // Gives the entries of slice i the ranks the merge found for them.
    void ApplyRanks(std::size_t i);

    // Whether a free thread has something to do here.
    bool HasWorkToShare() const {
        return examine_.HasUnclaimed() || merge_.HasPartsToClaim() || merge_.HasSlicesToFree();
    }
    // The items helpers may be in, for PostedTask.
    std::vector<SharedItems*> Items() { return {&examine_, &merge_.Items()}; }

  private:
    void Examine(std::size_t index, const KeySlot& keys);

    const int examineFd_;
    const FolderNames& names_;
    const std::size_t count_;
    // Whether the slices' keys are made, by key makers of this generation.
    const bool ranked_;
    const std::uint64_t generation_;
    const bool foldersOnly_;
    const std::atomic<bool>& stop_;
    // Each slice's entries and keys, apart: the merge reads the keys only.
    std::unique_ptr<std::vector<EntryFacts>[]> entries_;
    std::unique_ptr<SliceKeys[]> keys_;
    SharedItems examine_;
    KeyMerge merge_;
};

}  // namespace zorvel

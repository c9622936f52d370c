// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/folder_slices.h"

#include <algorithm>

#include "util/heap.h"

namespace zorvel {

// Examines a large folder's entries in slices claimed through examine_ and, for a ranked folder,
// turns their keys into ranks. ExamineOne and WaitForSlice both lead to Examine; once the slices
// are done, PrepareRanking completes the keys and readies merge_, and ApplyRanks copies the
// merge's result into the entries. The slice count rounds up: 600 names give 3 slices, the last
// with 88.
FolderSlices::FolderSlices(int examineFd, const FolderNames& names, const KeySlot& keys,
                           std::size_t mostParts, const std::atomic<bool>& stop)
    : examineFd_(examineFd),
      names_(names),
      count_((names.size() + kSliceEntries - 1) / kSliceEntries),
      ranked_(static_cast<bool>(keys.maker)),
      generation_(keys.generation),
      foldersOnly_(keys.foldersOnly),
      stop_(stop),
      entries_(std::make_unique<std::vector<EntryFacts>[]>(count_)),
      keys_(std::make_unique<SliceKeys[]>(count_)),
      examine_(count_),
      merge_(mostParts) {}

bool FolderSlices::ExamineOne(const KeySlot& keys) {
    return examine_.DoNext([&](std::size_t index) { Examine(index, keys); });
}

void FolderSlices::WaitForSlice(std::size_t index, const KeySlot& keys) {
    examine_.WaitFor(index, [&](std::size_t other) { Examine(other, keys); });
    examine_.RethrowIfFailed();
}

void FolderSlices::Examine(std::size_t index, const KeySlot& keys) {
    // After a stop the slice's entries stay empty, although it has names.
    if (stop_.load(std::memory_order_relaxed))
        return;
    const std::size_t begin = index * kSliceEntries;
    ExamineNames(examineFd_, names_, begin, std::min(begin + kSliceEntries, names_.size()),
                 entries_[index]);
    // Keys from makers of different generations are not mixed: a slice examined without a matching
    // maker is left for PrepareRanking to fill.
    if (ranked_ && keys.maker && keys.generation == generation_)
        keys_[index].Make(keys.maker, foldersOnly_, names_, entries_[index]);
}

void FolderSlices::PrepareRanking(const KeySlot& keys) {
    for (std::size_t i = 0; i < count_; ++i) {
        if (!keys_[i].made)
            keys_[i].Make(keys.maker, foldersOnly_, names_, entries_[i]);
    }
    merge_.PrepareParts(keys_.get(), count_);
}

void FolderSlices::ApplyRanks(std::size_t i) {
    std::vector<EntryFacts>& entries = entries_[i];
    SliceKeys& keys = keys_[i];
    for (std::size_t j = 0; j < entries.size(); ++j)
        entries[j].rank = keys.ranks[j];
    FreeVector(keys.ranks);
}

}  // namespace zorvel

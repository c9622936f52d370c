// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of one large folder's names, read at once: the folder's hash
// range (ext4 hands out a folder's entries in hash order) is cut into
// parts; any free thread claims the next part and reads it with a
// descriptor of its own, and the thread reading the folder reads parts with
// its own descriptor and joins them in order.
//
// Locking: none of its own. A part is written by the thread that claimed it
// and read by the reading thread only once its item is done. The reading
// thread's descriptor is used only for parts it claimed itself (helpers
// open their own from it), and stays open until no helper is in a part
// (PostedTask).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "scan/posix_directory_reader.h"
#include "util/shared_items.h"

namespace zorvel {

class FolderParts {
  public:
    // The parts between consecutive bounds of the folder readFd.
    FolderParts(int readFd, std::vector<std::uint64_t> bounds);

    std::size_t Count() const { return count_; }
    bool HasUnclaimed() const { return items_.HasUnclaimed(); }
    // For a helper: claims the next part and reads it; false when none was
    // left.
    bool ReadOne();
    // On the reading thread: reads the parts left, waits for the others,
    // throws what a helper threw; whether every part was read whole.
    bool ReadAll();
    // Appends the parts' names, in order, to names.
    void JoinInto(FolderNames& names) const;
    // Frees the parts (read into the heaps of the threads that read them).
    void Free() { parts_.reset(); }
    // The items helpers may be in, for PostedTask.
    std::vector<SharedItems*> Items() { return {&items_}; }

  private:
    struct Part {
        FolderNames names;
        bool complete = false;
    };
    void Read(std::size_t index, bool byReadingThread);

    const int readFd_;
    const std::vector<std::uint64_t> bounds_;
    const std::size_t count_;
    std::unique_ptr<Part[]> parts_;
    SharedItems items_;
};

}  // namespace zorvel

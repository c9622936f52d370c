// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/folder_parts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace zorvel {

namespace {

// Reads one folder's names in parts, each claimed through items_ by one thread. Helpers call
// ReadOne until nothing is left to claim; the reading thread calls ReadAll, which takes part in
// the reading and waits for the rest, and only then JoinInto, which appends the names in part
// order. JoinInto does not look at the complete flags, so ReadAll's answer has to be checked
// first.
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

}  // namespace

// bounds needs at least one value: n + 1 bounds make n parts.
FolderParts::FolderParts(int readFd, std::vector<std::uint64_t> bounds)
    : readFd_(readFd),
      bounds_(std::move(bounds)),
      count_(bounds_.size() - 1),
      parts_(std::make_unique<Part[]>(count_)),
      items_(count_) {}

bool FolderParts::ReadOne() {
    return items_.DoNext([this](std::size_t index) { Read(index, false); });
}

void FolderParts::Read(std::size_t index, bool byReadingThread) {
    Part& part = parts_[index];
    // The read position belongs to the open folder, and dup would share it; opening "." anew gives
    // the helper its own.
    const int fd = byReadingThread ? readFd_ : openat(readFd_, ".", kFolderOpenFlags);
    part.complete = fd >= 0 && ReadFolderPart(fd, bounds_[index], bounds_[index + 1], part.names);
    // Held until every part is read: without the room their growth left.
    part.names.bytes.shrink_to_fit();
    part.names.starts.shrink_to_fit();
    part.names.types.shrink_to_fit();
    if (!byReadingThread && fd >= 0)
        close(fd);
}

bool FolderParts::ReadAll() {
    items_.WaitForAll([this](std::size_t index) { Read(index, true); });
    items_.RethrowIfFailed();
    return std::all_of(parts_.get(), parts_.get() + count_,
                       [](const Part& part) { return part.complete; });
}

void FolderParts::JoinInto(FolderNames& names) const {
    std::size_t bytes = 0;
    std::size_t entries = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        bytes += parts_[i].names.bytes.size();
        entries += parts_[i].names.size();
    }
    names.bytes.reserve(bytes);
    names.starts.reserve(entries);
    names.types.reserve(entries);
    for (std::size_t i = 0; i < count_; ++i)
        AppendFolderNames(names, parts_[i].names);
}

}  // namespace zorvel

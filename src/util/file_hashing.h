// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a file once for its checksum, the way a listing of many large
// files should: in large blocks, with the system told that the reading is
// sequential, and with the pages the reading brought into the page cache
// given back as it goes, so that hashing a disk does not push the user's
// own files out of memory. Pages that were cached before the file was read
// stay cached.

#include <QByteArray>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "util/checksum.h"

namespace zorvel {

// Bytes read at a time: a stop request is seen within one block.
inline constexpr std::size_t kHashBlockBytes = std::size_t{1} << 20;

enum class HashOutcome {
    Done,
    // Not a regular file, or opening or reading it failed (errno kept).
    Unreadable,
    // stop was set while the file was read.
    Stopped,
};

struct FileHash {
    HashOutcome outcome = HashOutcome::Unreadable;
    QByteArray hex;  // lower-case hex; empty unless Done
    int error = 0;   // errno of the failure, when Unreadable
};

// Hashes the file at path (its bytes, links followed) with buffer as the
// block. A FIFO, device or socket is never opened for reading. progressed
// is told the bytes of each block read; stop is looked at before each block.
FileHash HashFile(const QByteArray& path, ChecksumKind kind, std::span<char> buffer,
                  const std::atomic<bool>& stop,
                  const std::function<void(std::uint64_t)>& progressed);

}  // namespace zorvel

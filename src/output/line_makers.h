// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Threads that make the lines of a large folder block ahead of the writing
// thread, a chunk of lines at a time, while the writing thread writes the
// chunks in their order: the file is the same byte for byte, and a folder
// of 100,000 files is not one thread's work. What a line looks like is the
// writer's; the helpers only run it. They sleep between large blocks, so
// that they take no processor from the walk while it reads small folders.
// As many helpers start as the system lets start, none at the least: the
// writing thread then makes every chunk itself.
//
// Locking: block_, generation_ and stop_ are guarded by mutex_; a chunk's
// text is written by the thread that claimed it and read by the writing
// thread once the chunk is done.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "util/thread_safety.h"
#include "util/thread_team.h"

namespace zorvel {

class LineMakers {
  public:
    // Appends the lines [begin, end) of a block to text, each ended as the
    // output ends its lines. Runs on any of the threads at once, so it may
    // change nothing that another chunk reads.
    using MakeChunk = std::function<void(std::size_t begin, std::size_t end, std::string& text)>;
    // Called on the writing thread with each chunk's text, in order, and
    // the number of its lines; false when the rest of the block is not
    // wanted (the output failed).
    using TakeChunk = std::function<bool(std::string_view text, std::size_t lines)>;

    // A block is made in chunks of this many lines.
    static constexpr std::size_t kChunkLines = 1024;

    explicit LineMakers(int helpers);
    int Helpers() const { return static_cast<int>(team_.Size()); }
    ~LineMakers();
    LineMakers(const LineMakers&) = delete;
    LineMakers& operator=(const LineMakers&) = delete;

    // Makes lines [0, count) on the helpers and the calling thread, a few
    // chunks at most ahead of take, and hands each chunk to take in order.
    // Returns once no helper works on the block any more; an exception
    // from any chunk is thrown here, after the chunks before it were taken.
    void Run(std::size_t count, const MakeChunk& make, const TakeChunk& take);

  private:
    struct Block;
    void Help();
    void EndBlock(Block& block);

    std::size_t ahead_ = 2;
    Mutex mutex_;
    std::condition_variable work_;
    Block* block_ GUARDED_BY(mutex_) = nullptr;  // the block being made, while Run runs
    std::uint64_t generation_ GUARDED_BY(mutex_) = 0;
    bool stop_ GUARDED_BY(mutex_) = false;
    ThreadTeam team_;  // last: its threads end before the rest goes
};

}  // namespace zorvel

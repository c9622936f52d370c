// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/line_makers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <new>

namespace zorvel {

struct LineMakers::Block {
    struct Chunk {
        std::exception_ptr failure;
        std::atomic<bool> done = false;
    };

    Block(std::size_t lineCount, const MakeChunk& makeChunk, std::size_t chunksAhead)
        : count(lineCount),
          chunks((lineCount + kChunkLines - 1) / kChunkLines),
          ahead(chunksAhead),
          make(makeChunk),
          made(std::make_unique<Chunk[]>(chunks)),
          texts(std::make_unique<std::string[]>(ahead)) {}

    // Chunk c's text: at most ahead chunks are made and not yet taken, so
    // a chunk reuses the buffer of the one ahead chunks before it, which
    // the writing thread has taken and emptied. The heap then holds the
    // look-ahead's texts, not every chunk's.
    std::string& Text(std::size_t chunk) { return texts[chunk % ahead]; }

    // Claims the next chunk, when it lies within the look-ahead of what the
    // writing thread has taken, and makes it; false when there was none.
    bool MakeNext() {
        if (over.load(std::memory_order_acquire))
            return false;
        std::size_t chunk = next.load(std::memory_order_relaxed);
        do {
            if (chunk >= chunks || chunk >= taken.load(std::memory_order_acquire) + ahead)
                return false;
        } while (!next.compare_exchange_weak(chunk, chunk + 1, std::memory_order_relaxed));
        Chunk& target = made[chunk];
        std::string& text = Text(chunk);
        const std::size_t begin = chunk * kChunkLines;
        try {
            text.reserve(kChunkLines * kBytesPerLineGuess);
            make(begin, std::min(begin + kChunkLines, count), text);
        } catch (...) {
            text = {};
            target.failure = std::current_exception();
        }
        target.done.store(true, std::memory_order_release);
        target.done.notify_all();
        return true;
    }

    // What a helper does with the block: makes chunks while there are any,
    // waiting while it is as far ahead of the writing thread as it may be.
    void Help() {
        while (!over.load(std::memory_order_acquire)) {
            if (MakeNext())
                continue;
            const std::size_t seen = taken.load(std::memory_order_acquire);
            if (next.load(std::memory_order_relaxed) >= chunks)
                return;
            if (next.load(std::memory_order_relaxed) >= seen + ahead)
                taken.wait(seen, std::memory_order_acquire);
        }
    }

    static constexpr std::size_t kBytesPerLineGuess = 96;

    const std::size_t count;
    const std::size_t chunks;
    const std::size_t ahead;
    const MakeChunk& make;
    std::unique_ptr<Chunk[]> made;
    std::unique_ptr<std::string[]> texts;
    std::atomic<std::size_t> next = 0;   // the next chunk to claim
    std::atomic<std::size_t> taken = 0;  // the chunks written
    std::atomic<bool> over = false;      // no more chunks are wanted
    std::atomic<int> working = 0;        // helpers on the block
};

LineMakers::LineMakers(int helpers) {
    const std::size_t started = team_.Start(static_cast<std::size_t>(std::max(helpers, 0)),
                                            [this](std::size_t) { Help(); });
    ahead_ = 2 * started + 2;
}

LineMakers::~LineMakers() {
    {
        const MutexLock lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    team_.JoinAll();
}

void LineMakers::Help() {
    MutexLock lock(mutex_);
    std::uint64_t seen = 0;
    for (;;) {
        while (!stop_ && (block_ == nullptr || generation_ == seen))
            work_.wait(lock.Native());
        if (stop_)
            return;
        seen = generation_;
        Block& block = *block_;
        // Counted under the lock: once Run has cleared block_, every helper
        // that can still touch the block is counted.
        block.working.fetch_add(1, std::memory_order_relaxed);
        lock.Unlock();
        block.Help();
        block.working.fetch_sub(1, std::memory_order_release);
        block.working.notify_all();
        lock.Lock();
    }
}

void LineMakers::Run(std::size_t count, const MakeChunk& make, const TakeChunk& take) {
    Block block(count, make, ahead_);
    {
        const MutexLock lock(mutex_);
        block_ = &block;
        ++generation_;
    }
    work_.notify_all();
    // However the block ends (take may throw too), no helper touches it
    // once Run has returned.
    struct Ending {
        LineMakers& makers;
        Block& block;
        ~Ending() { makers.EndBlock(block); }
    } ending{*this, block};
    for (std::size_t chunk = 0; chunk < block.chunks; ++chunk) {
        Block::Chunk& made = block.made[chunk];
        while (!made.done.load(std::memory_order_acquire)) {
            if (!block.MakeNext())
                made.done.wait(false, std::memory_order_acquire);
        }
        if (made.failure)
            std::rethrow_exception(made.failure);
        const std::size_t lines = std::min(kChunkLines, count - chunk * kChunkLines);
        std::string& text = block.Text(chunk);
        if (!take(text, lines))
            return;
        text.clear();
        block.taken.store(chunk + 1, std::memory_order_release);
        block.taken.notify_all();
    }
}

// Stops the helpers on block and waits until none of them is on it.
void LineMakers::EndBlock(Block& block) {
    block.over.store(true, std::memory_order_release);
    block.taken.store(std::numeric_limits<std::size_t>::max() / 2, std::memory_order_release);
    block.taken.notify_all();
    {
        const MutexLock lock(mutex_);
        block_ = nullptr;
    }
    for (int working = block.working.load(std::memory_order_acquire); working > 0;
         working = block.working.load(std::memory_order_acquire)) {
        block.working.wait(working, std::memory_order_acquire);
    }
}

}  // namespace zorvel

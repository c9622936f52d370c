// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process heap, where the system's allocator needs a word from us.

#include <vector>

namespace zorvel {

// Empties items and gives its room back. Assigning {} would only clear it:
// a vector keeps its capacity then, and a large folder's pieces would stay
// held until the vector itself is gone.
template <typename T>
void FreeVector(std::vector<T>& items) {
    std::vector<T>().swap(items);
}

// Gives the whole pages of freed heap memory back to the system. Memory one
// thread allocated and another freed stays with the first thread's heap,
// where the thread that goes on allocating cannot use it: after a large
// passing use of such memory, this keeps the high-water mark down.
void ReturnFreedMemory();

// Hands the objects the calling thread's allocator cache keeps for reuse
// back to their heaps, where ReturnFreedMemory can give their pages back:
// for a thread that freed much of another thread's memory.
void FlushThreadCache();

// Makes every heap the allocator will hand threads out to, once in the
// process, while memory is still there for them: a thread started later
// must never need a new heap, which jemalloc, failing to make one when
// memory has run out, would use all the same (a crash, not a failure).
void PrepareThreadHeaps();

}  // namespace zorvel

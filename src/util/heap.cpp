// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/heap.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstddef>

namespace zorvel {

namespace {

// jemalloc's control call, when the program runs on it; looked up at run
// time, so that the libraries and tests built without it need nothing.
using Mallctl = int (*)(const char*, void*, std::size_t*, void*, std::size_t);

Mallctl JemallocControl() {
    static const auto control = reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
    return control;
}

}  // namespace

void ReturnFreedMemory() {
    // Arena 4096 stands for all of jemalloc's arenas.
    if (const Mallctl control = JemallocControl()) {
        // What this thread has just freed goes back to the heaps first.
        FlushThreadCache();
        control("arena.4096.purge", nullptr, nullptr, nullptr, 0);
        return;
    }
    malloc_trim(0);
}

void FlushThreadCache() {
    // glibc's per-thread cache holds a few chunks of each size: nothing
    // worth handing back.
    if (const Mallctl control = JemallocControl())
        control("thread.tcache.flush", nullptr, nullptr, nullptr, 0);
}

void PrepareThreadHeaps() {
    const Mallctl control = JemallocControl();
    if (control == nullptr)
        return;
    // Binding the calling thread to each arena in turn makes it; then the
    // thread goes back to its own.
    static const bool prepared = [control] {
        unsigned arenas = 0;
        std::size_t size = sizeof arenas;
        if (control("opt.narenas", &arenas, &size, nullptr, 0) != 0)
            return false;
        unsigned own = 0;
        size = sizeof own;
        if (control("thread.arena", &own, &size, nullptr, 0) != 0)
            return false;
        for (unsigned arena = 0; arena < arenas; ++arena)
            control("thread.arena", nullptr, nullptr, &arena, sizeof arena);
        control("thread.arena", nullptr, nullptr, &own, sizeof own);
        return true;
    }();
    static_cast<void>(prepared);
}

}  // namespace zorvel

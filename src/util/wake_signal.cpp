// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/wake_signal.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zorvel {

namespace {

// The futex of count sleeps while it holds expected (the kernel checks that
// atomically with the sleeping, so that no wake-up is missed).
void SleepWhile(std::atomic<std::int32_t>& count, std::int32_t expected) {
    syscall(SYS_futex, reinterpret_cast<std::int32_t*>(&count), FUTEX_WAIT_PRIVATE, expected,
            nullptr, nullptr, 0);
}

void WakeOne(std::atomic<std::int32_t>& count) {
    syscall(SYS_futex, reinterpret_cast<std::int32_t*>(&count), FUTEX_WAKE_PRIVATE, 1, nullptr,
            nullptr, 0);
}

}  // namespace

static_assert(sizeof(std::atomic<std::int32_t>) == sizeof(std::int32_t) &&
              std::atomic<std::int32_t>::is_always_lock_free);

void WakeSignal::release() {
    count_.fetch_add(1, std::memory_order_seq_cst);
    // A sleeper counted itself before it looked at the count: either it sees
    // this wake-up, or this sees it and wakes it.
    if (sleepers_.load(std::memory_order_seq_cst) > 0)
        WakeOne(count_);
}

void WakeSignal::acquire() {
    for (;;) {
        std::int32_t count = count_.load(std::memory_order_acquire);
        while (count > 0) {
            if (count_.compare_exchange_weak(count, count - 1, std::memory_order_acquire))
                return;
        }
        sleepers_.fetch_add(1, std::memory_order_seq_cst);
        if (count_.load(std::memory_order_seq_cst) == 0)
            SleepWhile(count_, 0);
        sleepers_.fetch_sub(1, std::memory_order_seq_cst);
    }
}

}  // namespace zorvel

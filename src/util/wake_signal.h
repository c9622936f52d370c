// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A count of wake-ups that one thread waits on and others add to, as a
// counting semaphore does, but whose waiter sleeps in the kernel (a futex)
// as soon as there is none: std::counting_semaphore first spins, calling
// sched_yield a dozen times, which a thread that waits because it has
// nothing to do only spends processor time on that others could use.

#include <atomic>
#include <cstdint>

namespace zorvel {

class WakeSignal {
  public:
    explicit WakeSignal(std::int32_t count = 0) : count_(count) {}
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Adds one wake-up, and wakes the waiter if one sleeps.
    void release();
    // Takes one wake-up, sleeping until there is one.
    void acquire();

  private:
    std::atomic<std::int32_t> count_;
    std::atomic<std::int32_t> sleepers_{0};
};

}  // namespace zorvel

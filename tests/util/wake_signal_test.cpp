// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/wake_signal.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zorvel {
namespace {

// Two threads hand a plain counter back and forth: each wake-up is seen,
// and what one wrote before releasing is what the other reads after
// acquiring (ThreadSanitizer checks the ordering).
TEST(WakeSignalTest, PingPongHandsOverWhatWasWritten) {
    WakeSignal ping;
    WakeSignal pong;
    int counter = 0;
    constexpr int kRounds = 20000;
    std::thread other([&] {
        for (int round = 0; round < kRounds; ++round) {
            ping.acquire();
            ++counter;
            pong.release();
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        ++counter;
        ping.release();
        pong.acquire();
    }
    other.join();
    EXPECT_EQ(counter, 2 * kRounds);
}

// Many waiters, wake-ups given before and while they sleep: every one is
// taken once, none is lost (a lost one would leave a waiter asleep).
TEST(WakeSignalTest, EveryWakeUpIsTakenOnce) {
    constexpr int kWaiters = 8;
    constexpr int kEach = 2000;
    WakeSignal signal(kWaiters);  // some given before anyone waits
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&signal] {
            for (int taken = 0; taken < kEach; ++taken)
                signal.acquire();
        });
    }
    for (int given = kWaiters; given < kWaiters * kEach; ++given)
        signal.release();
    for (std::thread& waiter : waiters)
        waiter.join();
    // Nothing is left: one more given is the only one to take.
    signal.release();
    signal.acquire();
}

}  // namespace
}  // namespace zorvel

// SPDX-License-Identifier: GPL-3.0-or-later
// The owner of a run's threads and the work they share: a failure on any
// thread reaches the owner, a team goes on with the threads the system
// lets start (none under a real limit on the user's threads), every item
// of shared work is done once, and a posted task leaves no helper in its
// items however its owner leaves it.

#include "util/thread_team.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "support/unprivileged.h"
#include "util/shared_items.h"

namespace zorvel::test {
namespace {

TEST(ThreadTeamTest, AFailureOnAThreadReachesTheOwnerAndEveryThreadIsJoined) {
    std::atomic<int> woken = 0;
    std::atomic<int> finished = 0;
    ThreadTeam team([&] { ++woken; });
    ASSERT_EQ(team.Start(6,
                         [&](std::size_t index) {
                             ++finished;
                             if (index == 4)
                                 throw std::system_error(EIO, std::generic_category());
                             if (index == 5)
                                 throw std::bad_alloc();
                         }),
              6U);
    team.JoinAll();
    EXPECT_EQ(finished, 6);
    EXPECT_TRUE(team.Failed());
    EXPECT_EQ(woken, 1);  // the first failure only is kept
    try {
        team.RethrowIfFailed();
        ADD_FAILURE() << "no failure came back";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), EIO);
    } catch (const std::bad_alloc&) {
    }
}

TEST(ThreadTeamTest, FailuresAreToldInTheProgramsOrTheSystemsWords) {
    const QString memory = QStringLiteral("no memory");
    const auto text = [&](auto failure) {
        return FailureText(std::make_exception_ptr(failure), memory);
    };
    EXPECT_EQ(text(std::bad_alloc()), memory);
    EXPECT_EQ(text(std::system_error(ENOMEM, std::generic_category())), memory);
    EXPECT_EQ(text(std::system_error(EAGAIN, std::generic_category())),
              QString::fromLocal8Bit(std::generic_category().message(EAGAIN)));
    EXPECT_EQ(text(std::runtime_error("odd")), QStringLiteral("odd"));
}

// RLIMIT_NPROC holds only for a user without the power to pass it: the
// child drops to an ordinary user when the tests run as root.
TEST(ThreadTeamTest, UnderALimitOfThreadsTheTeamGoesOnWithThoseItHas) {
    const std::string seen = RunUnprivileged([] {
        return RunInChild([] {
            const rlimit none{0, 0};
            if (setrlimit(RLIMIT_NPROC, &none) != 0)
                return std::string("no limit");
            std::atomic<int> ran = 0;
            ThreadTeam team;
            const std::size_t started = team.Start(8, [&](std::size_t) { ++ran; });
            team.JoinAll();
            return std::to_string(started) + " started, " + std::to_string(ran.load()) + " ran";
        });
    });
    EXPECT_EQ(seen, "0 started, 0 ran");
}

struct Task {
    explicit Task(std::size_t count) : items(count) {}
    SharedItems items;
};

// Helpers that take part in every task posted on board until stop.
struct Helpers {
    Helpers(Mutex& mutex, TaskBoard<Task>& board, const std::function<void(std::size_t)>& work) {
        team.Start(3, [&, work](std::size_t) {
            while (!stop) {
                std::shared_ptr<Task> task;
                {
                    const std::lock_guard lock(mutex);
                    if (!board.empty())
                        task = board.front();
                }
                if (!task || !task->items.DoNext(work))
                    std::this_thread::yield();
            }
        });
    }
    ~Helpers() {
        stop = true;
        team.JoinAll();
    }
    std::atomic<bool> stop = false;
    ThreadTeam team;
};

TEST(SharedItemsTest, EveryItemIsDoneOnceAndAFailureReachesTheOwner) {
    constexpr std::size_t kItems = 2000;
    Mutex mutex;
    TaskBoard<Task> board;
    std::vector<std::atomic<int>> done(kItems);
    const auto work = [&](std::size_t index) {
        ++done[index];
        if (index == 1500)
            throw std::bad_alloc();
    };
    const Helpers helpers(mutex, board, work);
    const auto task = std::make_shared<Task>(kItems);
    bool failed = false;
    try {
        const PostedTask<Task, Mutex> posted(mutex, board, task, {&task->items});
        for (std::size_t i = 0; i < kItems; ++i)
            task->items.WaitFor(i, work);
        task->items.RethrowIfFailed();
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    for (std::size_t i = 0; i < kItems; ++i)
        ASSERT_EQ(done[i], 1) << i;
}

// The owner leaves while helpers are in its items (an exception of its
// own): no helper is in one once the guard is gone, and none starts one.
TEST(SharedItemsTest, AnOwnerThatLeavesEarlyLeavesNoHelperInItsItems) {
    Mutex mutex;
    TaskBoard<Task> board;
    std::atomic<int> inside = 0;
    std::atomic<int> started = 0;
    const auto work = [&](std::size_t) {
        ++inside;
        ++started;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --inside;
    };
    const Helpers helpers(mutex, board, work);
    const auto task = std::make_shared<Task>(100000);
    try {
        const PostedTask<Task, Mutex> posted(mutex, board, task, {&task->items});
        while (started < 10)
            std::this_thread::yield();
        throw std::runtime_error("the owner's own failure");
    } catch (const std::runtime_error&) {
        EXPECT_EQ(inside, 0);
    }
    const int after = started;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(started, after);
    EXPECT_TRUE(board.empty());
}

}  // namespace
}  // namespace zorvel::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One task cut into items [0, count) that any free thread may do: a thread
// claims the next item and does it, the task's owner does items too while
// it waits, and takes them either in their order as each is done (the
// slices of a large folder) or all at once (the parts of a folder or of a
// key range). An exception an item throws is kept and thrown again on the
// owner's thread once it waits; the item counts as done.
//
// Helpers find a task through a board the owner posts it on (TaskBoard,
// under the owner's lock); the owner's PostedTask takes it off again and,
// however the owner leaves, waits until no helper is in one of its items,
// so that an item never outlives what it reads on the owner's stack.
//
// Locking: none of its own beyond atomics. An item's results are written by
// the thread that claimed it and read by others only once it is done
// (release on done, acquire on wait).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace zorvel {

class SharedItems {
  public:
    explicit SharedItems(std::size_t count)
        : count_(count), done_(std::make_unique<std::atomic<bool>[]>(count)) {}

    std::size_t Count() const { return count_; }
    bool HasUnclaimed() const { return next_.load(std::memory_order_relaxed) < count_; }

    // Claims the next item and does it with work(index); false when none
    // was left to claim.
    template <class Work>
    bool DoNext(Work&& work) {
        const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
        if (index >= count_)
            return false;
        try {
            work(index);
        } catch (...) {
            Keep(std::current_exception());
        }
        MarkDone(index);
        return true;
    }

    // Waits until item index is done, doing unclaimed items meanwhile.
    template <class Work>
    void WaitFor(std::size_t index, Work&& work) {
        while (!done_[index].load(std::memory_order_acquire)) {
            if (!DoNext(work))
                done_[index].wait(false, std::memory_order_acquire);
        }
    }

    // Waits until every item is done, doing unclaimed ones meanwhile.
    template <class Work>
    void WaitForAll(Work&& work) {
        while (DoNext(work)) {
        }
        WaitForClaimed();
    }

    // Lets no more items be claimed: those unclaimed are skipped.
    void Close() {
        const std::size_t claimed = std::min(next_.exchange(count_), count_);
        for (std::size_t i = claimed; i < count_; ++i)
            MarkDone(i);
    }

    // Waits until every claimed item is done (after Close: every item).
    void WaitForClaimed() const {
        const std::size_t claimed = std::min(next_.load(std::memory_order_acquire), count_);
        for (std::size_t i = 0; i < claimed; ++i)
            done_[i].wait(false, std::memory_order_acquire);
    }

    // On the owner's thread, once the items it needs are done.
    void RethrowIfFailed() {
        if (!failed_.load(std::memory_order_acquire))
            return;
        const std::lock_guard lock(failureMutex_);
        std::rethrow_exception(failure_);
    }

  private:
    void MarkDone(std::size_t index) {
        done_[index].store(true, std::memory_order_release);
        done_[index].notify_all();
    }

    void Keep(std::exception_ptr failure) {
        const std::lock_guard lock(failureMutex_);
        if (!failure_)
            failure_ = std::move(failure);
        failed_.store(true, std::memory_order_release);
    }

    const std::size_t count_;
    std::unique_ptr<std::atomic<bool>[]> done_;
    std::atomic<std::size_t> next_ = 0;
    std::mutex failureMutex_;
    std::exception_ptr failure_;  // guarded by failureMutex_
    std::atomic<bool> failed_ = false;
};

// The tasks of one kind that helpers may join, guarded by the owner's lock.
template <class Task>
using TaskBoard = std::vector<std::shared_ptr<Task>>;

// Posts a task on a board for the life of the guard. On leaving, closes
// items (the task's SharedItems that helpers could still claim), takes the
// task off the board under lock, and waits for the helpers in its items.
template <class Task, class Lockable>
class PostedTask {
  public:
    PostedTask(Lockable& mutex, TaskBoard<Task>& board, std::shared_ptr<Task> task,
               std::vector<SharedItems*> items)
        : mutex_(mutex), board_(board), task_(std::move(task)), items_(std::move(items)) {
        const std::lock_guard lock(mutex_);
        board_.push_back(task_);
    }
    ~PostedTask() {
        for (SharedItems* items : items_)
            items->Close();
        {
            const std::lock_guard lock(mutex_);
            board_.erase(std::find(board_.begin(), board_.end(), task_));
        }
        for (SharedItems* items : items_)
            items->WaitForClaimed();
    }
    PostedTask(const PostedTask&) = delete;
    PostedTask& operator=(const PostedTask&) = delete;

  private:
    Lockable& mutex_;
    TaskBoard<Task>& board_;
    std::shared_ptr<Task> task_;
    std::vector<SharedItems*> items_;
};

}  // namespace zorvel

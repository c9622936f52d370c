// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The owner of a run's threads. A team starts its threads, and when the
// system will start no more (too many threads for the user, no memory for a
// stack) it goes on with those it has, down to none: the caller's own thread
// then does the work alone. An exception that leaves a thread's body, or
// that a thread kept from work it did for another, is held for the owning
// thread, which rethrows it where it can end the run cleanly. The team
// joins every thread it started, however the owner leaves.
//
// Its threads have stacks of kThreadStackBytes, not the 8 MiB a thread
// gets by default: under a limit of address space ("ulimit -v") the
// default stacks of two dozen threads took more room than the listing.
//
// Locking: the kept failure is guarded by the team's own mutex; the list of
// threads is touched by the owning thread only.

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QString>

#include "util/thread_safety.h"

namespace zorvel {

// A std::mutex the thread-safety analysis knows as a capability.
class CAPABILITY("mutex") Mutex {
  public:
    void lock() ACQUIRE() { mutex_.lock(); }
    void unlock() RELEASE() { mutex_.unlock(); }
    std::mutex& Native() { return mutex_; }

  private:
    std::mutex mutex_;
};

// std::unique_lock for Mutex, known to the analysis; Unlock and Lock let go
// of it for a while and take it again.
class SCOPED_CAPABILITY MutexLock {
  public:
    explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : lock_(mutex.Native()) {}
    ~MutexLock() RELEASE() = default;
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;
    void Unlock() RELEASE() { lock_.unlock(); }
    void Lock() ACQUIRE() { lock_.lock(); }
    // For a condition variable's wait, which lets go and takes it back.
    std::unique_lock<std::mutex>& Native() { return lock_; }

  private:
    std::unique_lock<std::mutex> lock_;
};

// Enough for everything a run's thread does, which recurses nowhere deep;
// more under a sanitizer, whose frames are larger.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr std::size_t kThreadStackBytes = std::size_t{8} << 20;
#else
inline constexpr std::size_t kThreadStackBytes = std::size_t{1} << 20;
#endif

class ThreadTeam {
  public:
    // onFailure runs on the thread that kept a failure, after keeping it:
    // it wakes whoever waits for that thread's work.
    explicit ThreadTeam(std::function<void()> onFailure = {});
    // Joins every thread: the owner has told them to end before.
    ~ThreadTeam();
    ThreadTeam(const ThreadTeam&) = delete;
    ThreadTeam& operator=(const ThreadTeam&) = delete;

    // Starts up to count more threads, the i-th of them running body(i)
    // (counting from the threads already started). A start the system
    // refuses ends the starting. Returns how many threads the team has.
    std::size_t Start(std::size_t count, const std::function<void(std::size_t)>& body);
    std::size_t Size() const { return threads_.size(); }
    void JoinAll();

    // Keeps failure (the first one only) for the owning thread.
    void Keep(std::exception_ptr failure) EXCLUDES(mutex_);
    // Runs work, keeping an exception it throws; false when it threw.
    bool Guard(const std::function<void()>& work);
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    // On the owning thread: throws the kept failure, if there is one.
    void RethrowIfFailed() EXCLUDES(mutex_);

  private:
    struct Member;
    static void* RunMember(void* member);

    std::function<void()> onFailure_;
    std::vector<pthread_t> threads_;
    Mutex mutex_;
    std::exception_ptr failure_ GUARDED_BY(mutex_);
    std::atomic<bool> failed_ = false;
};

// What a run that ended with failure tells the user: outOfMemory when the
// memory ran out, the system's own words for a system error, the
// exception's text for any other.
QString FailureText(const std::exception_ptr& failure, const QString& outOfMemory);

}  // namespace zorvel

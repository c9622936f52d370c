// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/thread_team.h"

#include <cerrno>
#include <new>
#include <system_error>

#include "util/heap.h"

namespace zorvel {

ThreadTeam::ThreadTeam(std::function<void()> onFailure) : onFailure_(std::move(onFailure)) {}

ThreadTeam::~ThreadTeam() {
    JoinAll();
}

// What a started thread runs: its body, with the team to keep a failure.
struct ThreadTeam::Member {
    ThreadTeam* team;
    std::function<void(std::size_t)> body;
    std::size_t index;
};

void* ThreadTeam::RunMember(void* member) {
    const std::unique_ptr<Member> own(static_cast<Member*>(member));
    // The allocator sets up this thread's cache at its first call: now,
    // while the run has memory, not at a first allocation deep in the run,
    // where jemalloc fails to make it and crashes.
    FlushThreadCache();
    own->team->Guard([&] { own->body(own->index); });
    return nullptr;
}

// A start the system refuses (no more threads for this user, no memory for
// a stack) leaves the work to fewer threads.
std::size_t ThreadTeam::Start(std::size_t count, const std::function<void(std::size_t)>& body) {
    PrepareThreadHeaps();
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return threads_.size();
    pthread_attr_setstacksize(&attributes, kThreadStackBytes);
    try {
        threads_.reserve(threads_.size() + count);
        for (std::size_t i = 0; i < count; ++i) {
            auto member = std::make_unique<Member>(Member{this, body, threads_.size()});
            pthread_t thread;
            if (pthread_create(&thread, &attributes, &ThreadTeam::RunMember, member.get()) != 0)
                break;
            member.release();
            threads_.push_back(thread);
        }
    } catch (const std::bad_alloc&) {
    }
    pthread_attr_destroy(&attributes);
    return threads_.size();
}

void ThreadTeam::JoinAll() {
    for (const pthread_t thread : threads_)
        pthread_join(thread, nullptr);
    threads_.clear();
}

void ThreadTeam::Keep(std::exception_ptr failure) {
    {
        const MutexLock lock(mutex_);
        if (failure_)
            return;
        failure_ = std::move(failure);
        failed_.store(true, std::memory_order_release);
    }
    if (onFailure_)
        onFailure_();
}

bool ThreadTeam::Guard(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        Keep(std::current_exception());
        return false;
    }
}

void ThreadTeam::RethrowIfFailed() {
    if (!Failed())
        return;
    std::exception_ptr failure;
    {
        const MutexLock lock(mutex_);
        failure = failure_;
    }
    std::rethrow_exception(failure);
}

QString FailureText(const std::exception_ptr& failure, const QString& outOfMemory) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return outOfMemory;
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::not_enough_memory)
            return outOfMemory;
        return QString::fromLocal8Bit(error.code().message());
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QString::fromLocal8Bit(std::generic_category().message(EIO));
    }
}

}  // namespace zorvel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/thread_team.h"

#include <cerrno>
#include <new>
#include <system_error>

namespace zorvel {

ThreadTeam::ThreadTeam(std::function<void()> onFailure) : onFailure_(std::move(onFailure)) {}

ThreadTeam::~ThreadTeam() {
    JoinAll();
}

std::size_t ThreadTeam::Start(std::size_t count, const std::function<void(std::size_t)>& body) {
    try {
        threads_.reserve(threads_.size() + count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t index = threads_.size();
            threads_.emplace_back([this, body, index] { Guard([&] { body(index); }); });
        }
    } catch (const std::system_error&) {
        // No more threads for this user, or no memory for a stack: the
        // work is done by fewer.
    } catch (const std::bad_alloc&) {
    }
    return threads_.size();
}

void ThreadTeam::JoinAll() {
    for (std::thread& thread : threads_) {
        if (thread.joinable())
            thread.join();
    }
    threads_.clear();
}

void ThreadTeam::Keep(std::exception_ptr failure) {
    {
        const std::lock_guard lock(mutex_);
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
        const std::lock_guard lock(mutex_);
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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A mutex that spins a little before it sleeps, for a lock that is held
// only briefly by threads that would cost more to put to sleep and wake
// again than the work done under it; and its scoped lock and scoped unlock,
// which the thread-safety analysis follows (a function that lets go of the
// lock for a while takes it back when the ShortHoldUnlock goes, on an
// exception too).

#include <pthread.h>

#include "util/thread_safety.h"

namespace zorvel {

class CAPABILITY("mutex") ShortHoldMutex {
  public:
    ShortHoldMutex() {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
        pthread_mutex_init(&mutex_, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~ShortHoldMutex() { pthread_mutex_destroy(&mutex_); }
    ShortHoldMutex(const ShortHoldMutex&) = delete;
    ShortHoldMutex& operator=(const ShortHoldMutex&) = delete;
    void lock() ACQUIRE() { pthread_mutex_lock(&mutex_); }
    void unlock() RELEASE() { pthread_mutex_unlock(&mutex_); }

  private:
    pthread_mutex_t mutex_;
};

class SCOPED_CAPABILITY ShortHoldLock {
  public:
    explicit ShortHoldLock(ShortHoldMutex& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    ~ShortHoldLock() RELEASE() { mutex_.unlock(); }
    ShortHoldLock(const ShortHoldLock&) = delete;
    ShortHoldLock& operator=(const ShortHoldLock&) = delete;

  private:
    ShortHoldMutex& mutex_;
};

class SCOPED_CAPABILITY ShortHoldUnlock {
  public:
    explicit ShortHoldUnlock(ShortHoldMutex& mutex) RELEASE(mutex) : mutex_(mutex) {
        mutex_.unlock();
    }
    ~ShortHoldUnlock() RELEASE() { mutex_.lock(); }
    ShortHoldUnlock(const ShortHoldUnlock&) = delete;
    ShortHoldUnlock& operator=(const ShortHoldUnlock&) = delete;

  private:
    ShortHoldMutex& mutex_;
};

}  // namespace zorvel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clang's thread-safety attributes: which mutex guards a field, and which a
// function must hold or takes. Clang checks them with -Wthread-safety (the
// ZORVEL_THREAD_SAFETY build); for GCC they are empty and say it to the
// reader only.

#if defined(__clang__)
#define ZORVEL_TSA(x) __attribute__((x))
#else
#define ZORVEL_TSA(x)
#endif

#define CAPABILITY(name) ZORVEL_TSA(capability(name))
#define SCOPED_CAPABILITY ZORVEL_TSA(scoped_lockable)
#define GUARDED_BY(mutex) ZORVEL_TSA(guarded_by(mutex))
#define PT_GUARDED_BY(mutex) ZORVEL_TSA(pt_guarded_by(mutex))
#define REQUIRES(...) ZORVEL_TSA(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) ZORVEL_TSA(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) ZORVEL_TSA(acquire_capability(__VA_ARGS__))
#define RELEASE(...) ZORVEL_TSA(release_capability(__VA_ARGS__))
#define RETURN_CAPABILITY(x) ZORVEL_TSA(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS ZORVEL_TSA(no_thread_safety_analysis)

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// For a death test's child: a process in which no further thread can start,
// to try the way each place does its work when the system gives no thread.
#pragma once

#include <pthread.h>

#include <cstddef>

namespace testsupport {

// The sanitizers start threads their own way, past the default attributes.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadsCanBeDenied = false;
#else
inline constexpr bool kThreadsCanBeDenied = true;
#endif

// Makes every thread started with the default attributes (std::thread's)
// ask for a stack larger than any address space, so that its start fails
// as when the system has no room for one, while the work itself keeps all
// the memory it had. A limit of the address space would deny threads too,
// but also the work's own allocations, as soon as they need more room than
// a thread's stack. False where the default cannot be set.
inline bool LeaveNoRoomForThreads() {
  if (!kThreadsCanBeDenied) return false;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  const bool set = pthread_attr_setstacksize(&attributes, std::size_t{1} << 62) == 0 &&
                   pthread_setattr_default_np(&attributes) == 0;
  pthread_attr_destroy(&attributes);
  return set;
}

}  // namespace testsupport

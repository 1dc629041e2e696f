// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "threads/ThreadGroup.h"

#include <utility>

#include "trace/Trace.h"

TThreadGroup::TThreadGroup() = default;

TThreadGroup::~TThreadGroup() {
  // The stop comes first: a piece waiting on its token would otherwise block the join forever.
  RequestStop();
  WaitForAll();
}

bool TThreadGroup::Start(std::function<void()> work, std::error_code* why) {
  // The wrapper drops the token, so RequestStop cannot cut this work short.
  return Start([work = std::move(work)](std::stop_token) { work(); }, why);
}

bool TThreadGroup::Start(std::function<void(std::stop_token stop)> work, std::error_code* why) {
  try {
    // The piece works for the file in hand here, and traces as that file's.
    threads_.emplace_back([this, work = std::move(work), file = TracedFile()](std::stop_token stop) {
      SetTracedFile(file);
      try {
        work(std::move(stop));
      } catch (...) {
        // An exception leaving a thread's function would end the program, so Join gets it from
        // here; two pieces may fail at once, hence the lock.
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
    }, stop_.get_token());
  } catch (const std::system_error& error) {
    if (why != nullptr) *why = error.code();
    return false;
  }
  return true;
}

void TThreadGroup::RequestStop() { stop_.request_stop(); }

void TThreadGroup::Join() {
  if (std::exception_ptr failure = WaitForAll()) std::rethrow_exception(failure);
}

bool TThreadGroup::Running() const { return !threads_.empty(); }

std::exception_ptr TThreadGroup::WaitForAll() {
  // Joined before mutex_ is taken: a failing piece needs that lock to end.
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  // The next pieces start with tokens of their own.
  if (stop_.stop_requested()) stop_ = std::stop_source();
  std::lock_guard lock(mutex_);
  // Emptied as it is read, so a later Join does not throw this error again.
  return std::exchange(failure_, nullptr);
}

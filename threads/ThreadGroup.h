// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TThreadGroup: the one way the program runs work on other threads: the
// batch's thread in the window, the batch's workers, the lower stripe of a
// decode, the consumer of the decoded bands, the parts of a resize pass and
// the rows' contributor lists.
//
// Each piece of work starts at once on a thread of its own, never queued
// behind another, so pieces may wait for each other and for the thread that
// started them. When the system gives no thread, Start says so and starts
// nothing: the caller then does that work itself, at a point where it cannot
// wait for itself (after the work it would have run beside).
//
// One thread owns the group: it starts, stops and joins; the pieces see only
// their stop token.
//
// A piece traces as the file in hand on the thread that started it
// (trace/Trace.h): the starter joins it before that file is done.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

class TThreadGroup {
 public:
  TThreadGroup();
  // Asks every piece still running to stop and waits for them all; an error
  // that one of them let out is dropped (Join is the way to hear of it).
  ~TThreadGroup();
  TThreadGroup(const TThreadGroup&) = delete;
  TThreadGroup& operator=(const TThreadGroup&) = delete;

  // Starts `work` on a thread of its own. False when the system gives no
  // thread (`why`, when given, says why): nothing was started.
  bool Start(std::function<void()> work, std::error_code* why = nullptr);
  // The same for work that waits for something: its token tells it once a
  // stop is requested, also by ending a wait of a std::condition_variable_any
  // given the token.
  bool Start(std::function<void(std::stop_token stop)> work, std::error_code* why = nullptr);

  // Asks every piece to stop: their tokens say so from now on.
  void RequestStop();
  // Waits until every piece started has ended. The first error that a piece
  // let out is thrown from here (any later one is dropped). The group may
  // then start new pieces, with tokens that no stop has reached.
  void Join();
  // Pieces were started and are not joined yet.
  bool Running() const;

 private:
  // Waits for every piece; the first error, if any.
  std::exception_ptr WaitForAll();

  std::stop_source stop_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::exception_ptr failure_;  // under mutex_
};

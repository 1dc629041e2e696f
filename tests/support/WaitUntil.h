// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// For tests of work on other threads: a wait with a deadline.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// Waits until `ready` holds; false after 10 s, so that a fault fails the
// test rather than hanging it.
template <typename Ready>
bool WaitUntil(Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace testsupport

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The memory that a run's files share: a file waits until its share is free,
// one that needs more than the whole budget is refused at once, and a stop
// ends the wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>

#include "app/batch/FileResult.h"
#include "app/batch/MemoryBudget.h"

namespace {

using namespace std::chrono_literals;

const auto kNoStop = [] { return false; };

TEST(MemoryBudgetTest, AFileWaitsUntilItsShareIsFree) {
  TMemoryBudget budget(100);
  std::optional<TMemoryReservation> first;
  first.emplace(&budget, 60, kNoStop, "refused");
  EXPECT_EQ(budget.Held(), 60u);
  {
    const TMemoryReservation beside(&budget, 40, kNoStop, "refused");  // fits exactly
    EXPECT_EQ(budget.Held(), 100u);
  }
  auto second = std::async(std::launch::async, [&] {
    const TMemoryReservation reservation(&budget, 50, kNoStop, "refused");
    return budget.Held();
  });
  EXPECT_EQ(second.wait_for(200ms), std::future_status::timeout) << "50 more than fit went ahead";
  first.reset();
  EXPECT_EQ(second.get(), 50u);
  EXPECT_EQ(budget.Held(), 0u);
}

TEST(MemoryBudgetTest, AFileThatCannotFitAloneIsRefusedAtOnce) {
  TMemoryBudget budget(100);
  const TMemoryReservation other(&budget, 90, kNoStop, "refused");
  try {
    const TMemoryReservation tooLarge(&budget, 101, kNoStop, "the file needs more");
    ADD_FAILURE() << "not refused";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "the file needs more");
  }
  EXPECT_EQ(budget.Held(), 90u);
  // Without a budget nothing is held or refused.
  const TMemoryReservation none(nullptr, 1000, kNoStop, "refused");
}

TEST(MemoryBudgetTest, AStopEndsTheWait) {
  TMemoryBudget budget(100);
  const TMemoryReservation holder(&budget, 100, kNoStop, "refused");
  std::atomic<bool> stop = false;
  auto waiting = std::async(std::launch::async, [&] {
    const TMemoryReservation reservation(&budget, 1, [&] { return stop.load(); }, "refused");
  });
  EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
  stop = true;
  EXPECT_THROW(waiting.get(), EStopped);
  EXPECT_EQ(budget.Held(), 100u);
}

}  // namespace

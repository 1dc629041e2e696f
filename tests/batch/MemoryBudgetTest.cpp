// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The memory that a run's files share: a file waits until its share is free,
// one that needs more than the whole budget is refused at once, and a stop
// ends the wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <stdexcept>

#include "CoreTestSupport.h"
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

namespace {

// The limit that applies to the process: the smallest of its group's and
// of every group above it, in cgroup v2 and v1 alike; a group the process
// cannot see (a container's, shown as the root) does not hide the others.
TEST(MemoryBudgetTest, TheDefaultBudgetReadsEveryControlGroupAboveTheProcess) {
  TempDir dir;
  const auto limit = [&](const std::string& file, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir.Path(file)).parent_path());
    WriteAll(dir.Path(file), text + "\n");
  };
  limit("v2/memory.max", "max");
  limit("v2/user.slice/memory.max", "8000000000");
  limit("v2/user.slice/app.scope/memory.max", "max");
  limit("v1/memory.limit_in_bytes", "9223372036854771712");
  limit("v1/docker/memory.limit_in_bytes", "6000000000");
  const TControlGroupRoots roots{{dir.Path("v2"), dir.Path("none")}, dir.Path("v1")};
  EXPECT_EQ(ControlGroupLimit("0::/user.slice/app.scope\n", roots), 8000000000u) << "a nested v2 limit";
  EXPECT_EQ(ControlGroupLimit("0::/\n", roots), 0u) << "no limit";
  EXPECT_EQ(ControlGroupLimit("4:memory:/docker/ab12\n3:cpuset:/\n", roots), 6000000000u) << "a v1 limit above";
  EXPECT_EQ(ControlGroupLimit("4:cpuacct,memory:/gone/deeper\n", roots), 9223372036854771712u)
      << "a container's root only";
  EXPECT_EQ(ControlGroupLimit("4:memory:/docker\n0::/user.slice\n", roots), 6000000000u) << "both: the smaller";
}

}  // namespace

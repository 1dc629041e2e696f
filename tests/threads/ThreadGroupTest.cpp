// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "NoThreads.h"
#include "WaitUntil.h"
#include "threads/Cores.h"
#include "threads/ThreadGroup.h"
#include "trace/Trace.h"

namespace {

using namespace std::chrono_literals;

using testsupport::WaitUntil;

// Every piece starts at once on a thread of its own: pieces that wait for
// each other and for their caller all get there, as they could not if one
// were queued behind another.
TEST(ThreadGroup, PiecesRunAtOnceAndMayWaitForEachOther) {
  constexpr int kPieces = 6;
  std::atomic<int> arrived{0};
  std::atomic<bool> callerArrived{false};
  std::atomic<int> passed{0};
  TThreadGroup group;
  for (int i = 0; i < kPieces; ++i) {
    ASSERT_TRUE(group.Start([&] {
      ++arrived;
      if (WaitUntil([&] { return arrived == kPieces && callerArrived; })) ++passed;
    }));
  }
  EXPECT_TRUE(group.Running());
  EXPECT_TRUE(WaitUntil([&] { return arrived == kPieces; }));
  callerArrived = true;
  group.Join();
  EXPECT_EQ(passed, kPieces);
  EXPECT_FALSE(group.Running());
}

// The first error a piece lets out comes out of Join, once every piece has
// ended; the group then starts anew.
TEST(ThreadGroup, JoinThrowsTheFirstErrorOnceAllHaveEnded) {
  TThreadGroup group;
  std::atomic<bool> firstThrown{false};
  std::atomic<bool> slowEnded{false};
  ASSERT_TRUE(group.Start([&] {
    firstThrown = true;
    throw std::runtime_error("first");
  }));
  ASSERT_TRUE(group.Start([&] {
    WaitUntil([&] { return firstThrown.load(); });
    std::this_thread::sleep_for(20ms);
    slowEnded = true;
    throw std::runtime_error("second");
  }));
  try {
    group.Join();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "first");
  }
  EXPECT_TRUE(slowEnded);
  EXPECT_FALSE(group.Running());

  bool ran = false;
  ASSERT_TRUE(group.Start([&] { ran = true; }));
  EXPECT_NO_THROW(group.Join()) << "an error is heard of once";
  EXPECT_TRUE(ran);
}

// A stop request reaches every piece through its token and ends a wait of a
// condition_variable_any on it; the group's end asks for it itself. Pieces
// started after a join have tokens that no stop has reached.
TEST(ThreadGroup, AStopEndsTheWaitsOfThePiecesAndTheNextPiecesStartUnstopped) {
  std::mutex mutex;
  std::condition_variable_any never;
  std::atomic<int> stopped{0};
  const auto waitForever = [&](std::stop_token stop) {
    std::unique_lock lock(mutex);
    if (!never.wait(lock, stop, [] { return false; })) ++stopped;
  };
  {
    TThreadGroup group;
    ASSERT_TRUE(group.Start(waitForever));
    ASSERT_TRUE(group.Start(waitForever));
    group.RequestStop();
    group.Join();
    EXPECT_EQ(stopped, 2);

    std::atomic<bool> stopSeen{true};
    ASSERT_TRUE(group.Start([&](std::stop_token stop) { stopSeen = stop.stop_requested(); }));
    group.Join();
    EXPECT_FALSE(stopSeen);

    ASSERT_TRUE(group.Start(waitForever));
  }  // the group's end stops its waiting piece and waits for it
  EXPECT_EQ(stopped, 3);
}

// Where the system gives no thread, Start says so, with the system's words,
// and runs nothing: the caller does the work itself.
TEST(ThreadGroupDeathTest, WithoutAThreadToBeHadNothingStarts) {
  if (!testsupport::kThreadsCanBeDenied) GTEST_SKIP() << "threads cannot be denied under a sanitizer";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!testsupport::LeaveNoRoomForThreads()) {
          std::fputs("threads could not be denied", stderr);
          _exit(3);
        }
        TThreadGroup group;
        bool ran = false;
        std::error_code why;
        const bool started = group.Start([&] { ran = true; }, &why);
        group.Join();
        if (started || ran || group.Running()) _exit(1);
        std::fputs(why.message().c_str(), stderr);
        _exit(0);
      },
      testing::ExitedWithCode(0), "^Resource temporarily unavailable$");
}

TEST(UsableCores, CountsTheCoresOfThisProcessAlone) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(UsableCores(), CPU_COUNT(&all));
  // Pinned to one core, on a thread of its own, the count follows.
  std::thread pinned([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(UsableCores(), 1);
  });
  pinned.join();
}

// A piece works for the file in hand on the thread that started it, also a
// piece that a piece starts, and the starter's file stays its own.
TEST(ThreadGroup, PiecesTraceAsTheFileOfTheirStarter) {
  const std::string name = "photo.jpg";
  std::string seen, seenByInner, seenOutside;
  {
    const TTracedFile traced(name);
    TThreadGroup group;
    ASSERT_TRUE(group.Start([&] {
      seen = TracedFile();
      TThreadGroup inner;
      ASSERT_TRUE(inner.Start([&] { seenByInner = TracedFile(); }));
      inner.Join();
    }));
    group.Join();
    EXPECT_EQ(TracedFile(), name);
  }
  TThreadGroup group;
  ASSERT_TRUE(group.Start([&] { seenOutside = std::string(TracedFile()) + "-"; }));
  group.Join();
  EXPECT_EQ(seen, name);
  EXPECT_EQ(seenByInner, name);
  EXPECT_EQ(seenOutside, "-");
  EXPECT_TRUE(TracedFile().empty());
}

}  // namespace

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A file read within the memory budget: counted from its size before a byte
// is read, grown to its work's share once its header is known, and waiting
// for that share with nothing held.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

#include "CoreTestSupport.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "WaitUntil.h"
#include "app/jobs/BudgetedRead.h"
#include "app/jobs/ExpectedMemory.h"

namespace {

using namespace std::chrono_literals;
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
const TStopView kNoStop;

// A sparse file of 600 MiB under a budget of 100: refused from its size,
// before it is read (it would fail as no photo once read), by the JPEG
// object as by the reader of other photos.
TEST(BudgetedReadTest, AFileLargerThanTheBudgetIsRefusedBeforeItIsRead) {
  TempDir dir;
  for (const char* name : {"sparse.jpg", "sparse.png"}) {
    SCOPED_TRACE(name);
    WriteAll(dir.Path(name), "");
    ASSERT_EQ(truncate(dir.Path(name).c_str(), 600 * kMiB), 0);
    TMemoryBudget budget(100 * kMiB);
    TFileWork work(kNoStop, nullptr, &budget, nullptr);
    TJPEGImage jpeg;
    TPhotoFile photo;
    std::optional<TMemoryReservation> memory;
    try {
      if (PhotoTypeOfName(name) == TPhotoType::Jpeg)
        ReadWithinBudget(jpeg, dir.Path(name), kWholeNameGiven, nullptr, work, [] { return 0; }, memory);
      else
        ReadWithinBudget(photo, dir.Path(name), TPhotoType::Png, kDefaultMaxPixels, kWholeNameGiven, work,
                         [] { return 0; }, memory);
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), MemoryRefusal(ReadingMemory(600 * kMiB), 100 * kMiB));
    }
    EXPECT_FALSE(jpeg.HasHeldData());
    EXPECT_EQ(photo.FileBytes(), 0u);
    EXPECT_EQ(budget.Held(), 0u);
  }
}

// The work's share is not free: the file gives its bytes and its reading's
// share back while it waits, and is read again once the share is free.
TEST(BudgetedReadTest, AFileWaitsForItsShareWithNothingHeld) {
  TempDir dir;
  jpegtest::WriteBytes(dir.Path("a.jpg"), hostile::PhotoLike({.width = 40, .height = 30}));
  TMemoryBudget budget(200 * kMiB);
  std::optional<TMemoryReservation> other;
  other.emplace(&budget, 100 * kMiB, [] { return false; }, "refused");
  TFileWork work(kNoStop, nullptr, &budget, nullptr);
  TJPEGImage jpeg;
  std::optional<TMemoryReservation> memory;
  std::atomic<int> reads = 0;
  auto read = std::async(std::launch::async, [&] {
    ReadWithinBudget(jpeg, dir.Path("a.jpg"), kWholeNameGiven, nullptr, work,
                     [&] {
                       ++reads;
                       return 150 * kMiB;
                     },
                     memory);
  });
  ASSERT_TRUE(testsupport::WaitUntil([&] { return reads == 1; }));
  EXPECT_EQ(read.wait_for(100ms), std::future_status::timeout) << "did not wait";
  EXPECT_EQ(budget.Held(), 100 * kMiB) << "the waiting file holds memory";
  other.reset();
  read.get();
  EXPECT_EQ(reads, 2);
  EXPECT_TRUE(jpeg.HasHeldData());
  EXPECT_EQ(memory->Bytes(), 150 * kMiB);
  EXPECT_EQ(budget.Held(), 150 * kMiB);
}

}  // namespace

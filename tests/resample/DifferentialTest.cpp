// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The vector passes and the threaded split against the reference passes:
// every byte equal, over many random sizes, pictures and kernels.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>

#include "Differences.h"
#include "NoThreads.h"
#include "Pictures.h"
#include "resample/FilteredStretch.h"
#include "resample/Kernels.h"
#include "resample/StretchMemory.h"
#include "threads/ThreadGroup.h"

namespace {

using testsupport::SamePixels;

TBitmap Stretched(const TBitmap& picture, int width, int height, const FilterEntry& filter, float radius,
                  StretchOptions options) {
  TBitmap source = picture;
  TBitmap target;
  target.SetSize(width, height);
  FilteredStretch(source, target, filter.Kernel, radius, options);
  return target;
}

// Random bytes, or hard stripes of 0 and 255 that drive the sums past both
// ends of the byte range.
TBitmap TestPicture(int width, int height, std::mt19937& random) {
  if (random() % 3 != 0) return RandomPicture(width, height, random);
  const int period = 1 + static_cast<int>(random() % 5);
  return MakePicture(width, height, [&](int x, int y, int b) { return ((x + 2 * y + b) / period) % 2 * 255; });
}

TEST(VectorPasses, MatchTheReferenceByteForByte) {
  if (!VectorStretchAvailable()) GTEST_SKIP() << "no AVX2/FMA";
  std::mt19937 random(20240611);
  auto extent = [&](int most) { return 1 + static_cast<int>(random() % static_cast<unsigned>(most)); };
  for (int round = 0; round < 400; ++round) {
    const int width = extent(round % 10 == 0 ? 300 : 70);
    const int height = extent(round % 10 == 0 ? 200 : 70);
    const int targetWidth = extent(round % 4 == 0 ? 3 * width : 120);
    const int targetHeight = extent(round % 4 == 1 ? 3 * height : 120);
    const FilterEntry& filter = FilterTable[round % kFilterCount];
    // The program's own choice (3 for every kernel) and the table's radius.
    const float radius = round % 2 == 0 ? 3.0f : filter.Radius;
    const TBitmap picture = TestPicture(width, height, random);
    SCOPED_TRACE(testing::Message() << filter.Name << " " << width << "x" << height << " -> " << targetWidth << "x"
                                    << targetHeight << " radius " << radius);

    const auto reference = Stretched(picture, targetWidth, targetHeight, filter, radius, {StretchPath::Reference, 1});
    ASSERT_TRUE(SamePixels(reference, Stretched(picture, targetWidth, targetHeight, filter, radius,
                                                {StretchPath::Vector, 1})));
    ASSERT_TRUE(SamePixels(reference, Stretched(picture, targetWidth, targetHeight, filter, radius,
                                                {StretchPath::Vector, 2})));
    if (round % 8 == 0) {
      ASSERT_TRUE(SamePixels(reference, Stretched(picture, targetWidth, targetHeight, filter, radius,
                                                  {StretchPath::Reference, 3})));
    }
  }
}

// Large enough for the automatic choice to split the passes between threads.
TEST(VectorPasses, AutomaticChoiceMatchesOnLargerPictures) {
  std::mt19937 random(5);
  for (auto [width, height, targetWidth, targetHeight] :
       {std::array{1200, 900, 181, 137}, {640, 480, 1001, 750}, {3001, 7, 450, 2}}) {
    const TBitmap picture = RandomPicture(width, height, random);
    for (int k : {5, 6}) {
      const FilterEntry& filter = FilterTable[k];
      SCOPED_TRACE(testing::Message() << filter.Name << " " << width << "x" << height);
      EXPECT_TRUE(SamePixels(Stretched(picture, targetWidth, targetHeight, filter, 3.0f, {StretchPath::Reference, 1}),
                             Stretched(picture, targetWidth, targetHeight, filter, 3.0f, {})));
    }
  }
}

// One memory for a batch of portrait and landscape pictures, smaller and
// larger targets: every call gives the bytes of a call with fresh memory.
TEST(StretchMemoryUse, KeptMemoryGivesTheBytesOfFreshMemory) {
  std::mt19937 random(17);
  StretchMemory memory;
  const struct {
    int width, height, targetWidth, targetHeight;
  } calls[] = {{300, 200, 60, 40}, {200, 300, 40, 60}, {300, 200, 60, 40}, {200, 300, 450, 700},
               {40, 30, 60, 40},   {300, 200, 60, 40}, {7, 1, 3, 1},      {200, 300, 40, 60}};
  for (const auto& call : calls) {
    SCOPED_TRACE(testing::Message() << call.width << "x" << call.height << " -> " << call.targetWidth << "x"
                                    << call.targetHeight);
    const TBitmap picture = RandomPicture(call.width, call.height, random);
    TBitmap source = picture;
    TBitmap target;
    target.SetSize(call.targetWidth, call.targetHeight);
    FilteredStretch(source, target, Lanczos3Kernel, 3.0f, memory);
    EXPECT_TRUE(SamePixels(Stretched(picture, call.targetWidth, call.targetHeight, FilterTable[5], 3.0f, {}), target));
  }
}

// Where the system gives no thread, each part of a split pass runs in place
// and the rows' lists are built after the columns': the bytes of one thread.
TEST(ThreadedSplitDeathTest, WithoutAThreadEveryPartRunsInPlace) {
  if (!testsupport::kThreadsCanBeDenied) GTEST_SKIP() << "threads cannot be denied under a sanitizer";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::mt19937 random(7);
  const TBitmap picture = RandomPicture(300, 200, random);
  const FilterEntry& filter = FilterTable[5];
  std::vector<TBitmap> expected;
  for (const StretchPath path : {StretchPath::Reference, StretchPath::Automatic})
    expected.push_back(Stretched(picture, 170, 90, filter, 3.0f, {path, 1}));
  EXPECT_EXIT(
      {
        if (!testsupport::LeaveNoRoomForThreads() || TThreadGroup().Start([] {})) {
          std::fputs("threads could still start", stderr);
          _exit(3);
        }
        int i = 0;
        for (const StretchPath path : {StretchPath::Reference, StretchPath::Automatic}) {
          // Four parts a pass, and the rows' lists beside the columns'.
          const TBitmap split = Stretched(picture, 170, 90, filter, 3.0f, {path, 4});
          if (!SamePixels(expected[static_cast<std::size_t>(i++)], split)) _exit(1);
        }
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace

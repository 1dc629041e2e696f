// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// FilteredStretch on small pictures with known results, its errors, and the
// sizes at the edge of what it handles. Every case runs on both the
// reference and the vector passes.
#include "resample/FilteredStretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Differences.h"
#include "Pictures.h"
#include "image/Errors.h"
#include "resample/Kernels.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using testsupport::SamePixels;

class FilteredStretchTest : public testing::TestWithParam<StretchPath> {
 protected:
  void SetUp() override {
    if (GetParam() == StretchPath::Vector && !VectorStretchAvailable()) GTEST_SKIP() << "no AVX2/FMA";
  }

  void Stretch(TBitmap& source, TBitmap& target, FilterKernel kernel,
               WeightNorm weights = WeightNorm::DividedBySum) {
    FilteredStretch(source, target, kernel, 3.0f, StretchOptions{GetParam(), 0, weights});
  }

  TBitmap Stretched(TBitmap source, int width, int height, FilterKernel kernel,
                    WeightNorm weights = WeightNorm::DividedBySum) {
    TBitmap target;
    target.SetSize(width, height);
    Stretch(source, target, kernel, weights);
    return target;
  }
};

std::string PathName(const testing::TestParamInfo<StretchPath>& info) {
  return info.param == StretchPath::Reference ? "Reference" : "Vector";
}

INSTANTIATE_TEST_SUITE_P(Paths, FilteredStretchTest, testing::Values(StretchPath::Reference, StretchPath::Vector),
                         PathName);

// Lanczos3 at distances 1 and 2 weighs about 1e-8: too little to move a byte.
TEST_P(FilteredStretchTest, SameSizeLanczosKeepsEveryPixel) {
  std::mt19937 random(7);
  for (auto [width, height] : {std::pair{4, 4}, {5, 9}, {17, 6}}) {
    const TBitmap source = RandomPicture(width, height, random);
    EXPECT_TRUE(SamePixels(source, Stretched(source, width, height, Lanczos3Kernel)))
        << width << " x " << height;
  }
}

// The first pixel takes its missing left neighbour from pixel 1 (255), the
// last its missing right neighbour from itself (3).
TEST_P(FilteredStretchTest, SameSizeMitchellBlursWithTheUnevenMirror) {
  const TBitmap target = Stretched(GreyRows({0, 255, 10, 128, 77, 3}, 4), 6, 4, MitchellKernel);
  for (int y = 0; y < 4; ++y) {
    for (int b = 0; b < 3; ++b) EXPECT_EQ(RowBytes(target, y, b), (std::vector<int>{28, 227, 30, 119, 76, 7}));
  }
}

// With the weights as computed, halfway between source pixels the Lanczos3
// weights sum to 0.994299, so a flat 200 comes out one step darker there:
// the pixels of earlier versions, which WeightNorm::AsComputed keeps.
TEST_P(FilteredStretchTest, LegacyWeightsDarkenFlatGreyHalfwayUnderLanczos) {
  const TBitmap grey = MakePicture(8, 8, [](int, int, int) { return 200; });
  const std::vector<int> alternating = {200, 199, 200, 199, 200, 199, 200, 199, 200, 199, 200, 199, 200, 199, 200};
  const std::vector<int> darker = {199, 198, 199, 198, 199, 198, 199, 198, 199, 198, 199, 198, 199, 198, 199};

  const TBitmap wide = Stretched(grey, 15, 8, Lanczos3Kernel, WeightNorm::AsComputed);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(RowBytes(wide, y, 1), alternating) << y;

  const TBitmap large = Stretched(grey, 15, 15, Lanczos3Kernel, WeightNorm::AsComputed);
  for (int y = 0; y < 15; ++y) EXPECT_EQ(RowBytes(large, y, 2), y % 2 == 0 ? alternating : darker) << y;

  const TBitmap mitchell = Stretched(grey, 15, 15, MitchellKernel, WeightNorm::AsComputed);
  for (int y = 0; y < 15; ++y) EXPECT_EQ(RowBytes(mitchell, y), std::vector<int>(15, 200)) << y;
}

// With the weights divided by their sum a flat picture stays exactly flat,
// at every level, with every kernel, reducing and enlarging, on 1-pixel
// sides too. The sizes are those where the legacy weights fail (white 253,
// gray rippling) or that reach the edges of the contributor lists.
TEST_P(FilteredStretchTest, FlatPicturesStayFlat) {
  struct Size {
    int width, height;
  };
  const std::pair<Size, Size> resizes[] = {
      {{1000, 80}, {600, 48}},  // the reduction where white came out 253
      {{8, 8}, {15, 15}},       // enlargement, halfway phases
      {{37, 23}, {100, 61}},    // enlargement by an uneven factor
      {{97, 41}, {13, 5}},      // strong reduction
      {{640, 3}, {1, 1}},       // one pixel from a row
      {{1, 1}, {9, 4}},         // one pixel to many
      {{1, 17}, {3, 8}},        // 1-pixel side
      {{25, 1}, {7, 1}},        // 1-pixel side, reduced
      {{3, 2}, {2, 3}},         // tiny axes, reduced and enlarged
  };
  for (FilterKernel kernel : {Lanczos3Kernel, MitchellKernel}) {
    for (const auto& [from, to] : resizes) {
      for (int level : {0, 1, 128, 177, 254, 255}) {
        SCOPED_TRACE(testing::Message() << (kernel == Lanczos3Kernel ? "Lanczos3 " : "Mitchell ") << from.width
                                        << " x " << from.height << " -> " << to.width << " x " << to.height
                                        << ", level " << level);
        const TBitmap flat = MakePicture(from.width, from.height, [&](int, int, int) { return level; });
        const TBitmap target = Stretched(flat, to.width, to.height, kernel);
        bool flatStill = true;
        for (int y = 0; y < to.height; ++y) flatStill = flatStill && RowBytes(target, y) == std::vector<int>(to.width, level);
        EXPECT_TRUE(flatStill);
        // The three bytes of a pixel alike, so one channel shows it.
        for (int y = 0; y < to.height; ++y) EXPECT_EQ(RowBytes(target, y, 2), RowBytes(target, y, 0));
      }
    }
  }
}

// Overshoot on both sides of a hard edge: sums down to about -28 become 0,
// sums up to about 282 become 255. Dividing the weights by their sum (0.994
// halfway) lifts the halfway values: the middle 127 to 128 (half of 255),
// 247 to 249, 254 to 255.
TEST_P(FilteredStretchTest, HardEdgeRingsAndClamps) {
  const TBitmap edge = GreyRows({0, 0, 0, 0, 255, 255, 255, 255}, 4);
  const std::vector<int> legacy = {0, 0, 0, 6, 0, 0, 0, 127, 255, 255, 255, 247, 255, 254, 255};
  const TBitmap asComputed = Stretched(edge, 15, 4, Lanczos3Kernel, WeightNorm::AsComputed);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(RowBytes(asComputed, y), legacy) << y;

  const std::vector<int> divided = {0, 0, 0, 6, 0, 0, 0, 128, 255, 255, 255, 249, 255, 255, 255};
  const TBitmap target = Stretched(edge, 15, 4, Lanczos3Kernel);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(RowBytes(target, y), divided) << y;
}

// Triangle weights 0.5 and 0.5 halfway between two pixels: 2.5 rounds to 2,
// 3.5 to 4, 126.5 to 126.
TEST_P(FilteredStretchTest, HalfwaySumsRoundToEven) {
  TBitmap source = MakePicture(2, 1, [](int x, int, int b) { return (b == 0 ? 2 : b == 1 ? 3 : 126) + x; });
  TBitmap target;
  target.SetSize(3, 1);
  FilteredStretch(source, target, TriangleKernel, 1.0f, StretchOptions{GetParam(), 0, WeightNorm::AsComputed});
  EXPECT_EQ(RowBytes(target, 0, 0), (std::vector<int>{2, 2, 3}));
  EXPECT_EQ(RowBytes(target, 0, 1), (std::vector<int>{3, 4, 4}));
  EXPECT_EQ(RowBytes(target, 0, 2), (std::vector<int>{126, 126, 127}));
}

// A kernel whose weights, halfway between two pixels, are 0.5, 0.5 and
// then w = 11184811 x 2^-48, so that 3 x w = (1 + 2^-25) x 2^-23 lies just
// above half a unit of 2.5 in single precision. On the pixel it is 1.
float HalfAndSliver(float x) {
  if (x == 0.0f) return 1.0f;
  if (x == 0.5f || x == -0.5f) return 0.5f;
  if (x == -1.5f) return std::ldexp(11184811.0f, -48);
  return 0.0f;
}

// The weights as the kernel gives them (AsComputed), so that the sums are
// these: 2 x 0.5 + 3 x 0.5 = 2.5, then + 3 x w. Formed exactly and rounded once, the
// sum is 2.5 + 2^-22 and gives 3. Rounding 3 x w first would give 2^-23, a
// sum of exactly 2.5 + half a unit, rounded to even: 2.5, and the byte 2.
TEST_P(FilteredStretchTest, ProductsAreNotRoundedBeforeTheyAreAdded) {
  TBitmap source = MakePicture(2, 1, [](int x, int, int) { return 2 + x; });
  TBitmap target;
  target.SetSize(3, 1);
  FilteredStretch(source, target, HalfAndSliver, 2.0f, StretchOptions{GetParam(), 0, WeightNorm::AsComputed});
  EXPECT_EQ(RowBytes(target, 0)[1], 3);
}

// Halfway between two pixels: first a weight of -2^-70 (pixel 1, mirrored),
// then 1 + 2^-23 (pixel 0), then -(0.5 + 2^-22) (pixel 1).
float SliverThenMidpoint(float x) {
  if (x == 0.0f) return 1.0f;
  if (x == 1.5f) return -std::ldexp(1.0f, -70);
  if (x == 0.5f) return 1.0f + std::ldexp(1.0f, -23);
  if (x == -0.5f) return -(0.5f + std::ldexp(1.0f, -22));
  return 0.0f;
}

// Pixels 3 and 1: the sum is -2^-70, then 3 + 3 x 2^-23 - 2^-70. In long
// double that is the midpoint 3 + 1.5 x 2^-22 (the sliver is below its last
// place), stored as float to even: 3 + 2^-21. Then 2.5 + 2^-22, the byte 3.
// Rounded once from the exact value (a fused multiply-add) it would be
// 3 + 2^-22, then exactly 2.5, the byte 2. Along both axes; the weights as
// the kernel gives them (AsComputed).
TEST_P(FilteredStretchTest, SumsRoundFromLongDoubleNotFromTheExactValue) {
  TBitmap across = MakePicture(2, 2, [](int x, int, int) { return x == 0 ? 3 : 1; });
  TBitmap wide = Canvas(3, 2, 0, 0);
  FilteredStretch(across, wide, SliverThenMidpoint, 2.0f, StretchOptions{GetParam(), 1, WeightNorm::AsComputed});
  for (int y = 0; y < 2; ++y) EXPECT_EQ(RowBytes(wide, y), (std::vector<int>{3, 3, 1})) << y;

  TBitmap down = MakePicture(2, 2, [](int, int y, int) { return y == 0 ? 3 : 1; });
  TBitmap tall = Canvas(2, 3, 0, 0);
  FilteredStretch(down, tall, SliverThenMidpoint, 2.0f, StretchOptions{GetParam(), 1, WeightNorm::AsComputed});
  EXPECT_EQ(RowBytes(tall, 1), (std::vector<int>{3, 3}));
}

TEST_P(FilteredStretchTest, ChannelsPassThroughInTheirOrder) {
  const TBitmap source = MakePicture(5, 5, [](int x, int, int b) { return b == 0 ? 10 : b == 1 ? 100 + x : 250; });
  const TBitmap target = Stretched(source, 5, 5, Lanczos3Kernel);
  EXPECT_EQ(RowBytes(target, 2, 0), std::vector<int>(5, 10));
  EXPECT_EQ(RowBytes(target, 2, 1), (std::vector<int>{100, 101, 102, 103, 104}));
  EXPECT_EQ(RowBytes(target, 2, 2), std::vector<int>(5, 250));
}

TEST_P(FilteredStretchTest, SourceWithoutPixelsIsRefusedUntouched) {
  for (auto [width, height] : {std::pair{0, 5}, {5, 0}, {0, 0}}) {
    TBitmap source;
    source.SetPixelFormat(pf8bit);
    source.SetSize(width, height);
    TBitmap target = Canvas(3, 2, 77, 11);
    target.SetPixelFormat(pf24bit);
    try {
      Stretch(source, target, Lanczos3Kernel);
      ADD_FAILURE() << "no error for " << width << " x " << height;
    } catch (const EInvalidGraphicOperation& error) {
      EXPECT_STREQ(error.what(), "Source bitmap too small");
    }
    EXPECT_EQ(source.PixelFormat(), pf8bit);
    EXPECT_EQ(PixelBytes(target), std::vector<std::uint8_t>(18, 77));
  }
}

TEST_P(FilteredStretchTest, PaletteSourceIsConvertedFirst) {
  TBitmap source;
  source.SetPixelFormat(pf8bit);
  source.SetSize(4, 4);
  source.SetPalette({{10, 20, 30}, {200, 150, 100}});
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) source.ScanLine(y)[x] = static_cast<std::uint8_t>((x + y) % 2);
  }
  TBitmap converted = source;
  converted.SetPixelFormat(pf24bit);

  TBitmap target;
  target.SetPixelFormat(pf8bit);
  target.SetSize(7, 3);
  Stretch(source, target, MitchellKernel);
  EXPECT_EQ(source.PixelFormat(), pf24bit);
  EXPECT_TRUE(SamePixels(converted, source));
  EXPECT_EQ(target.PixelFormat(), pf24bit);
  EXPECT_TRUE(SamePixels(Stretched(converted, 7, 3, MitchellKernel), target));
}

// Nothing to compute: the target stays as it is and no error is raised.
TEST_P(FilteredStretchTest, EmptyTargetIsLeftAlone) {
  for (auto [width, height] : {std::pair{0, 4}, {4, 0}}) {
    TBitmap source = MakePicture(6, 6, [](int x, int y, int) { return x * y; });
    TBitmap target;
    target.SetSize(width, height);
    EXPECT_NO_THROW(Stretch(source, target, Lanczos3Kernel));
    EXPECT_EQ(target.Width(), width);
    EXPECT_EQ(target.Height(), height);
  }
}

// A panorama strip of a single row resizes like any picture: its result is
// the horizontal pass alone, as for a picture of identical rows.
TEST_P(FilteredStretchTest, SingleRowSourceIsResized) {
  std::mt19937 random(3);
  const TBitmap strip = RandomPicture(10000, 1, random);
  const TBitmap stack = MakePicture(10000, 4, [&](int x, int, int b) { return strip.ScanLine(0)[3 * x + b]; });
  for (FilterKernel kernel : {Lanczos3Kernel, MitchellKernel}) {
    const TBitmap small = Stretched(strip, 100, 1, kernel);
    const TBitmap stacked = Stretched(stack, 100, 4, kernel);
    ASSERT_EQ(small.Height(), 1);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(RowBytes(small, 0, b), RowBytes(stacked, 0, b));
  }
  // A single pixel enlarged: every target pixel is near the source pixel
  // (the weights of a window sum to between 0.994 and 1).
  const TBitmap dot = Stretched(MakePicture(1, 1, [](int, int, int b) { return 100 * b + 20; }), 5, 3, Lanczos3Kernel);
  for (int y = 0; y < 3; ++y) {
    for (int b = 0; b < 3; ++b) {
      for (int value : RowBytes(dot, y, b)) EXPECT_NEAR(value, 100 * b + 20, 2);
    }
  }
}

// One target pixel from a longer axis is the kernel-weighted mean of that
// axis: a ramp gives its middle value, a flat picture stays flat.
TEST_P(FilteredStretchTest, OneTargetPixelAveragesTheAxis) {
  const TBitmap ramp = MakePicture(7, 5, [](int x, int, int) { return 10 * x; });
  const TBitmap column = Stretched(ramp, 1, 5, Lanczos3Kernel);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(RowBytes(column, y), std::vector<int>{30}) << y;

  const TBitmap tall = MakePicture(3, 40, [](int, int y, int) { return 100 + y; });
  const TBitmap row = Stretched(tall, 3, 1, MitchellKernel);
  EXPECT_EQ(RowBytes(row, 0), std::vector<int>(3, 120));  // mean of 100..139 is 119.5

  const TBitmap flat = MakePicture(30, 20, [](int, int, int b) { return 60 + b; });
  const TBitmap dot = Stretched(flat, 1, 1, Lanczos3Kernel);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(RowBytes(dot, 0, b), std::vector<int>{60 + b});
}

#if defined(__SANITIZE_ADDRESS__)
// Marks the bytes after the last pixel of the buffer unreadable: the last
// row's padding and the rest of the allocation behind it, so that reading a
// row or pixel past the end stops the test.
class PoisonedTail {
 public:
  explicit PoisonedTail(const TBitmap& bitmap)
      : begin_(bitmap.ScanLine(bitmap.Height() - 1) + 3 * bitmap.Width()), end_(begin_) {
    while (end_ - begin_ < 256 && !__asan_address_is_poisoned(end_)) ++end_;
    ASAN_POISON_MEMORY_REGION(begin_, end_ - begin_);
  }
  ~PoisonedTail() { ASAN_UNPOISON_MEMORY_REGION(begin_, end_ - begin_); }

 private:
  const std::uint8_t* begin_;
  const std::uint8_t* end_;
};
#else
struct PoisonedTail {
  explicit PoisonedTail(const TBitmap&) {}
};
#endif

// Sources of 1 to 3 pixels along an axis and reductions to 2 or 3 pixels
// give filter windows wider than the source. Under AddressSanitizer a read
// past the source stops the test; everywhere, every target pixel must be
// written (two different canvases give the same bytes) and no padding byte.
TEST_P(FilteredStretchTest, TinyAxesStayInsideTheSource) {
  std::mt19937 random(11);
  auto check = [&](const TBitmap& pattern, int width, int height, FilterKernel kernel) {
    SCOPED_TRACE(testing::Message() << pattern.Width() << " x " << pattern.Height() << " -> " << width << " x "
                                    << height);
    TBitmap results[2];
    for (std::uint8_t fill : {0, 255}) {
      TBitmap source = pattern;
      TBitmap target = Canvas(width, height, fill, 0xA5);
      {
        const PoisonedTail tail(source);
        Stretch(source, target, kernel);
      }
      EXPECT_TRUE(PaddingReads(target, 0xA5));
      results[fill / 255] = target;
    }
    EXPECT_TRUE(SamePixels(results[0], results[1]));
  };
  for (FilterKernel kernel : {Lanczos3Kernel, MitchellKernel}) {
    for (int n = 1; n <= 3; ++n) {
      for (int d = 1; d <= 9; ++d) {
        check(RandomPicture(n, 5, random), d, 5, kernel);
        check(RandomPicture(5, n, random), 5, d, kernel);
        check(RandomPicture(n, n, random), d, d, kernel);
      }
    }
    for (int d : {2, 3}) check(RandomPicture(40, 30, random), d, d, kernel);
  }
}

}  // namespace

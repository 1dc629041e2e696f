// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Resizing in linear light: every byte comes back from its light, the steps
// of light find the byte that the bounds give, flat areas keep their level
// at every size with both kernels, a picture of 1-pixel black and white
// lines halves to the brightness the eye sees, and a same-size Lanczos3
// stretch keeps every pixel; with the plain passes and with the vector ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Differences.h"
#include "TestPicture.h"
#include "resample/Kernels.h"
#include "resample/LinearLightStretch.h"

namespace {

TBitmap Flat(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  TBitmap bitmap;
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
      p[0] = b, p[1] = g, p[2] = r;
    }
  return bitmap;
}

class LinearLightPathsTest : public testing::TestWithParam<StretchPath> {
 protected:
  void SetUp() override {
    if (GetParam() == StretchPath::Vector && !VectorPassesAvailable()) GTEST_SKIP() << "no AVX2/FMA";
  }
  TBitmap Stretched(const TBitmap& source, int width, int height, FilterKernel kernel) const {
    TBitmap target;
    target.SetSize(width, height);
    LinearLightStretch(source, target, kernel, 3.0f, GetParam());
    return target;
  }
};

TEST(LinearLight, EveryByteComesBackFromItsLight) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(LinearToSrgb(SrgbToLinear(byte)), byte) << b;
    if (b > 0) {
      EXPECT_LT(SrgbToLinear(static_cast<std::uint8_t>(b - 1)), SrgbToLinear(byte)) << b;
    }
  }
  EXPECT_EQ(SrgbToLinear(0), 0.0f);
  EXPECT_EQ(SrgbToLinear(255), 1.0f);
  EXPECT_EQ(LinearToSrgb(-0.25f), 0);
  EXPECT_EQ(LinearToSrgb(1.5f), 255);
  // Half the light is 187.5 in sRGB values: 188.
  EXPECT_EQ(LinearToSrgb(0.5f), 188);
}

// The byte of a light is the number of bounds at or below it: at each
// bound and the float below it, and at every 97th float from 0 to past 1.
TEST(LinearLight, StepsOfLightGiveTheByteOfTheBounds) {
  const SrgbLightTables& tables = LightTables();
  const auto byBounds = [&](float light) {
    return static_cast<int>(std::upper_bound(tables.Bound, tables.Bound + 255, light) - tables.Bound);
  };
  for (int b = 0; b < 255; ++b) {
    EXPECT_EQ(LinearToSrgb(tables.Bound[b]), b + 1) << b;
    EXPECT_EQ(LinearToSrgb(std::nextafter(tables.Bound[b], 0.0f)), b) << b;
  }
  for (std::uint32_t bits = 0; bits < 0x3F900000; bits += 97) {
    const float value = std::bit_cast<float>(bits);
    ASSERT_EQ(LinearToSrgb(value), byBounds(value)) << value;
  }
}

TEST_P(LinearLightPathsTest, FlatStaysFlatAtEverySizeWithBothKernels) {
  const struct {
    int width, height, targetWidth, targetHeight;
  } sizes[] = {{100, 80, 60, 48}, {100, 80, 37, 13}, {40, 30, 97, 71}, {100, 80, 1, 1},
               {1, 1, 25, 9},     {1, 50, 1, 17},   {64, 1, 200, 3},  {250, 10, 3, 10}};
  const std::uint8_t levels[][3] = {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}, {1, 254, 17}, {200, 3, 90}};
  for (const FilterKernel kernel : {Lanczos3Kernel, MitchellKernel}) {
    for (const auto& s : sizes) {
      for (const auto& level : levels) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " to " + std::to_string(s.targetWidth) +
                     "x" + std::to_string(s.targetHeight) + ", level " + std::to_string(level[0]) + "," +
                     std::to_string(level[1]) + "," + std::to_string(level[2]) +
                     (kernel == Lanczos3Kernel ? ", Lanczos3" : ", Mitchell"));
        const TBitmap flat = Flat(s.width, s.height, level[0], level[1], level[2]);
        EXPECT_TRUE(testsupport::SamePixels(Flat(s.targetWidth, s.targetHeight, level[0], level[1], level[2]),
                                            Stretched(flat, s.targetWidth, s.targetHeight, kernel)));
      }
    }
  }
}

// Alternating black and white rows, halved: the mean of the light, 188 or
// within a step of it where the kernel's lobes reach the edges.
TEST_P(LinearLightPathsTest, OnePixelLinesHalveToTheBrightnessTheEyeSees) {
  TBitmap lines;
  lines.SetSize(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64 * 3; ++x) lines.ScanLine(y)[x] = y % 2 == 0 ? 0 : 255;
  for (const FilterKernel kernel : {Lanczos3Kernel, MitchellKernel}) {
    const TBitmap half = Stretched(lines, 32, 32, kernel);
    for (int y = 4; y < 28; ++y)
      for (int x = 0; x < 32 * 3; ++x) {
        ASSERT_GE(half.ScanLine(y)[x], 186) << y;
        ASSERT_LE(half.ScanLine(y)[x], 189) << y;
      }
  }
}

TEST_P(LinearLightPathsTest, SameSizeLanczosKeepsEveryPixel) {
  const testsupport::RawImage photo = testsupport::PhotoLike(61, 43);
  TBitmap source;
  source.SetSize(61, 43);
  for (int y = 0; y < 43; ++y)
    for (int x = 0; x < 61; ++x)
      for (int c = 0; c < 3; ++c) source.ScanLine(y)[3 * x + c] = photo.Pixel(x, y)[2 - c];
  EXPECT_TRUE(testsupport::SamePixels(source, Stretched(source, 61, 43, Lanczos3Kernel)));
}

// A tall picture in two stripes, the lower one on a thread of its own, or
// one after the other where no thread is asked for: the bytes of the plain
// passes on one thread.
TEST_P(LinearLightPathsTest, TwoStripesGiveTheBytesOfOne) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> byte(0, 255);
  TBitmap source;
  source.SetSize(70, 1500);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < 3 * source.Width(); ++x) source.ScanLine(y)[x] = static_cast<std::uint8_t>(byte(random));
  for (const auto& [width, height] : {std::pair{20, 400}, {9, 1500}, {140, 2999}}) {
    SCOPED_TRACE(testing::Message() << "to " << width << "x" << height);
    TBitmap one, two;
    one.SetSize(width, height);
    two.SetSize(width, height);
    LinearLightStretch(source, one, Lanczos3Kernel, 3.0f, StretchPath::Reference, 1);
    LinearLightStretch(source, two, Lanczos3Kernel, 3.0f, GetParam(), 2);
    EXPECT_TRUE(testsupport::SamePixels(one, two));
  }
}

// A picture of bytes stored as 16-bit samples (each byte b as b × 257)
// gives the bytes of the picture of bytes, whole, in a window of it (its
// rows a longer step apart, as "Fill box" cuts it), on one thread and in
// two stripes; and a 16-bit picture that is not one of bytes does not.
TEST_P(LinearLightPathsTest, BytesStoredAs16BitsGiveTheBytesOfTheBytes) {
  std::mt19937 random(12);
  std::uniform_int_distribution<int> byte(0, 255);
  TBitmap source;
  source.SetSize(90, 700);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < 3 * source.Width(); ++x) source.ScanLine(y)[x] = static_cast<std::uint8_t>(byte(random));
  std::vector<std::uint16_t> deep;
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < 3 * source.Width(); ++x)
      deep.push_back(static_cast<std::uint16_t>(source.ScanLine(y)[x] * 257));
  const DeepInputPlane whole{deep.data(), 3 * source.Width(), source.Width(), source.Height()};
  // Columns 10 .. 69, rows 50 .. 649.
  const DeepInputPlane window{deep.data() + 50 * whole.Step + 3 * 10, whole.Step, 60, 600};
  TBitmap cut;
  cut.SetSize(60, 600);
  for (int y = 0; y < 600; ++y) std::copy_n(source.ScanLine(50 + y) + 3 * 10, 3 * 60, cut.ScanLine(y));
  for (const int threads : {1, 2}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    TBitmap expected, actual;
    expected.SetSize(31, 250);
    actual.SetSize(31, 250);
    LinearLightStretch(source, expected, Lanczos3Kernel, 3.0f, StretchPath::Reference, 1);
    StretchMemory memory;
    LinearLightStretch(whole, actual, Lanczos3Kernel, 3.0f, memory, GetParam(), threads);
    EXPECT_TRUE(testsupport::SamePixels(expected, actual));
    LinearLightStretch(cut, expected, MitchellKernel, 2.0f, StretchPath::Reference, 1);
    LinearLightStretch(window, actual, MitchellKernel, 2.0f, memory, GetParam(), threads);
    EXPECT_TRUE(testsupport::SamePixels(expected, actual));
    for (std::uint16_t& sample : deep) sample ^= 0x40;  // off the bytes' levels, then back
    LinearLightStretch(window, actual, MitchellKernel, 2.0f, memory, GetParam(), threads);
    EXPECT_FALSE(testsupport::SamePixels(expected, actual));
    for (std::uint16_t& sample : deep) sample ^= 0x40;
  }
}

// Flat stays flat from 16-bit samples too: a flat picture of levels between
// the bytes' comes out as the nearest byte of each, at every size.
TEST_P(LinearLightPathsTest, Flat16BitPicturesStayFlat) {
  const std::uint16_t levels[] = {0, 1, 128, 129, 300, 32767, 32896, 50000, 65406, 65535};
  for (const std::uint16_t level : levels) {
    const std::vector<std::uint16_t> flat(3 * 40 * 30, level);
    const DeepInputPlane source{flat.data(), 3 * 40, 40, 30};
    const auto nearest = static_cast<std::uint8_t>((2 * level + 257) / 514);
    for (const auto& [width, height] : {std::pair{13, 7}, {40, 30}, {97, 61}, {1, 1}}) {
      TBitmap target;
      target.SetSize(width, height);
      StretchMemory memory;
      LinearLightStretch(source, target, Lanczos3Kernel, 3.0f, memory, GetParam());
      EXPECT_TRUE(testsupport::SamePixels(Flat(width, height, nearest, nearest, nearest), target))
          << level << " to " << width << "x" << height;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, LinearLightPathsTest, testing::Values(StretchPath::Reference, StretchPath::Vector),
                         [](const testing::TestParamInfo<StretchPath>& info) {
                           return info.param == StretchPath::Vector ? "Vector" : "Reference";
                         });

}  // namespace

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The vector passes and the threaded split against the reference passes:
// every byte equal, over many random sizes, pictures and kernels; in sRGB
// values and in linear light.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "Differences.h"
#include "NoThreads.h"
#include "Pictures.h"
#include "resample/FilteredStretch.h"
#include "resample/Kernels.h"
#include "resample/LightPasses.h"
#include "resample/LinearLightStretch.h"
#include "resample/Passes.h"
#include "resample/StretchMemory.h"
#include "resample/StretchSetup.h"
#include "threads/ThreadGroup.h"

namespace {

using testsupport::PixelView;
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

// The forms of a pass checked against the reference. Each runs only where
// the processor has its instructions and is skipped, by name, elsewhere: a
// processor without AVX-512 still checks the AVX2 form and the automatic
// choice, which then takes the AVX2 form.
enum class PassForm { Avx2, Avx512, Automatic };

class PassFormTest : public testing::TestWithParam<PassForm> {
 protected:
  void SetUp() override {
    if (!VectorPassesAvailable()) GTEST_SKIP() << "no AVX2/FMA";
    if (GetParam() == PassForm::Avx512 && !Avx512PassesAvailable()) GTEST_SKIP() << "no AVX-512";
  }
};

std::string FormName(const testing::TestParamInfo<PassForm>& info) {
  switch (info.param) {
    case PassForm::Avx2: return "Avx2";
    case PassForm::Avx512: return "Avx512";
    case PassForm::Automatic: return "Automatic";
  }
  return "Unknown";
}

// The horizontal pass of rows [first, end) of `source` into a work bitmap
// whose pixels read 77 and whose row padding reads 99 beforehand; the
// reference form without `form`.
TBitmap HorizontalPass(std::optional<PassForm> form, TBitmap& source, const ContributorTable& columns, int first,
                       int end) {
  TBitmap work = Canvas(columns.Size(), source.Height(), 77, 99);
  const InputPlane in = ViewOf<const std::uint8_t>(source);
  const OutputPlane out = ViewOf<std::uint8_t>(work);
  std::vector<float> scratch(HorizontalScratchFloats(source.Width()));
  if (!form) {
    HorizontalPassReference(in, out, columns, first, end);
    return work;
  }
  switch (*form) {
    case PassForm::Avx2: HorizontalPassAvx2(in, out, columns, first, end, scratch.data()); break;
    case PassForm::Avx512: HorizontalPassAvx512(in, out, columns, first, end, scratch.data()); break;
    case PassForm::Automatic: HorizontalPassVector(in, out, columns, first, end, scratch.data()); break;
  }
  return work;
}

using HorizontalPasses = PassFormTest;

// Each form of the horizontal pass against the reference, every byte of the
// work bitmap compared, padding included: the rows of the range as the
// reference makes them, every other row and all padding untouched. Ranges
// that start or end inside a group of rows, rows of a few pixels, widths
// without row padding (3 x 4 pixels), strong reductions whose lists read
// more source pixels than a block holds, enlargements, every kernel. The
// sixteen-row form is given only the lists it fits, as its caller does.
TEST_P(HorizontalPasses, GiveTheReferenceBytesOfTheirRowsAlone) {
  const PassForm form = GetParam();
  std::mt19937 random(20250101);
  int checkedRounds = 0;
  const struct {
    int width, targetWidth, height, first, end;
  } cases[] = {
      {2000, 600, 40, 0, 40},  {2000, 600, 40, 3, 37},  {1333, 200, 17, 16, 17}, {4000, 12, 20, 0, 20},
      {3000, 5, 16, 0, 16},    {257, 256, 33, 1, 33},   {96, 300, 9, 0, 9},      {31, 8, 24, 5, 21},
      {7, 3, 5, 0, 5},         {1, 4, 3, 0, 3},         {640, 1, 18, 2, 18},     {300, 100, 32, 16, 32},
  };
  for (int round = 0; round < 60; ++round) {
    const auto& fixed = cases[round % std::size(cases)];
    int width = fixed.width, targetWidth = fixed.targetWidth, height = fixed.height, first = fixed.first,
        end = fixed.end;
    if (round >= static_cast<int>(std::size(cases))) {
      width = 1 + static_cast<int>(random() % 900);
      targetWidth = 1 + static_cast<int>(random() % (round % 3 == 0 ? 2 * width + 2 : width / 4 + 2));
      height = 1 + static_cast<int>(random() % 40);
      first = static_cast<int>(random() % static_cast<unsigned>(height));
      end = first + 1 + static_cast<int>(random() % static_cast<unsigned>(height - first));
    }
    const FilterEntry& filter = FilterTable[round % kFilterCount];
    const float radius = round % 2 == 0 ? 3.0f : filter.Radius;
    TBitmap source = TestPicture(width, height, random);
    ContributorTable columns;
    columns.Build(width, targetWidth, filter.Kernel, radius);
    if (form == PassForm::Avx512 && !Avx512HorizontalPassFits(columns, width)) continue;
    SCOPED_TRACE(testing::Message() << filter.Name << " radius " << radius << ", " << width << " -> " << targetWidth
                                    << ", rows " << first << ".." << end << " of " << height);

    const TBitmap reference = HorizontalPass(std::nullopt, source, columns, first, end);
    ASSERT_TRUE(SamePixels(PixelView::WithPadding(reference),
                           PixelView::WithPadding(HorizontalPass(form, source, columns, first, end))));
    ++checkedRounds;
  }
  // Nearly every round is one that the sixteen-row form takes.
  EXPECT_GE(checkedRounds, 50);
}

INSTANTIATE_TEST_SUITE_P(Forms, HorizontalPasses,
                         testing::Values(PassForm::Avx2, PassForm::Avx512, PassForm::Automatic), FormName);

// The vertical pass of target rows [first, end) from `work` into a target
// whose pixels read 77 and whose row padding reads 99 beforehand; the
// reference form without `form`. From `fromRow` on: the work's rows seen as
// a window that holds only those (as TWorkRows gives them).
TBitmap VerticalPass(std::optional<PassForm> form, const TBitmap& work, const ContributorTable& rows, int first,
                     int end, int fromRow = 0) {
  TBitmap target = Canvas(work.Width(), rows.Size(), 77, 99);
  InputPlane in = ViewOf<const std::uint8_t>(work);
  in.Row0 = in.Row(fromRow);
  in.Height -= fromRow;
  in.FirstRow = fromRow;
  const OutputPlane out = ViewOf<std::uint8_t>(target);
  if (!form) {
    VerticalPassReferenceRows(in, out, rows, first, end);
    return target;
  }
  switch (*form) {
    case PassForm::Avx2: VerticalPassAvx2(in, out, rows, first, end); break;
    case PassForm::Avx512: VerticalPassAvx512(in, out, rows, first, end); break;
    case PassForm::Automatic: VerticalPassVector(in, out, rows, first, end); break;
  }
  return target;
}

using VerticalPasses = PassFormTest;

// Each form of the vertical pass against the reference, padding included:
// rows whose bytes are a whole number of the forms' chunks (64 and 128
// bytes), one or two bytes past them or short of them, single pixels,
// ranges of target rows inside the picture, every kernel; and the same from
// a window of the rows that the range reads, in both forms.
TEST_P(VerticalPasses, GiveTheReferenceBytesOfTheirRowsAlone) {
  const PassForm form = GetParam();
  std::mt19937 random(20250102);
  const int widths[] = {1, 2, 5, 21, 22, 43, 64, 128, 171, 200, 213, 600};
  for (int round = 0; round < 48; ++round) {
    const int width = widths[round % std::size(widths)];
    const int height = 1 + static_cast<int>(random() % 90);
    const int targetHeight = 1 + static_cast<int>(random() % (round % 3 == 0 ? 2 * height + 2 : height / 3 + 2));
    const int first = static_cast<int>(random() % static_cast<unsigned>(targetHeight));
    const int end = first + 1 + static_cast<int>(random() % static_cast<unsigned>(targetHeight - first));
    const FilterEntry& filter = FilterTable[round % kFilterCount];
    const float radius = round % 2 == 0 ? 3.0f : filter.Radius;
    const TBitmap work = TestPicture(width, height, random);
    ContributorTable rows;
    rows.Build(height, targetHeight, filter.Kernel, radius);
    SCOPED_TRACE(testing::Message() << filter.Name << " radius " << radius << ", " << width << " wide, " << height
                                    << " -> " << targetHeight << ", rows " << first << ".." << end);

    const TBitmap reference = VerticalPass(std::nullopt, work, rows, first, end);
    ASSERT_TRUE(SamePixels(PixelView::WithPadding(reference),
                           PixelView::WithPadding(VerticalPass(form, work, rows, first, end))));
    int lowest = height - 1;
    for (int row = first; row < end; ++row)
      if (rows[row].Count > 0) lowest = std::min(lowest, rows[row].Lowest);
    for (const std::optional<PassForm> windowed : {std::optional<PassForm>(), std::optional<PassForm>(form)}) {
      SCOPED_TRACE(testing::Message() << "from row " << lowest << (windowed ? "" : ", reference"));
      ASSERT_TRUE(SamePixels(PixelView::WithPadding(reference),
                             PixelView::WithPadding(VerticalPass(windowed, work, rows, first, end, lowest))));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, VerticalPasses,
                         testing::Values(PassForm::Avx2, PassForm::Avx512, PassForm::Automatic), FormName);

// The sixteen-row form takes every ordinary photo reduction; only lists
// that read more source pixels than its scratch holds (a few target
// columns from a wide source) are left to the eight-row form.
TEST(WideHorizontalPass, FitsPhotoReductions) {
  const struct {
    int width, targetWidth;
    bool fits;
  } cases[] = {{4000, 600, true}, {6000, 300, true}, {2000, 1999, true}, {600, 4000, true}, {1, 1, true},
               {4000, 40, true},  {4000, 3, false},  {3000, 1, false}};
  for (const auto& c : cases) {
    ContributorTable columns;
    columns.Build(c.width, c.targetWidth, Lanczos3Kernel, 3.0f);
    EXPECT_EQ(Avx512HorizontalPassFits(columns, c.width), c.fits) << c.width << " -> " << c.targetWidth;
  }
}

// Rows of light as the passes in linear light read and write them: `floats`
// of each row's pixels and of its padding after them.
struct LightRows {
  int width, height, stride;
  std::vector<float> floats;
  LightRows(int width, int height, float pixel, float padding)
      : width(width), height(height), stride(3 * width + 5), floats(static_cast<std::size_t>(stride) * height) {
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < stride; ++i) floats[static_cast<std::size_t>(y * stride + i)] = i < 3 * width ? pixel : padding;
  }
  LightOutputPlane Out() { return {floats.data(), stride, width, height}; }
  LightInputPlane In(int fromRow = 0) const {
    return {floats.data() + static_cast<std::size_t>(fromRow) * stride, stride, width, height - fromRow, fromRow};
  }
};

// Every float of the two the same bit for bit, padding included; else the
// first that differs.
testing::AssertionResult SameFloats(const LightRows& expected, const LightRows& actual) {
  for (std::size_t i = 0; i < expected.floats.size(); ++i) {
    if (std::memcmp(&expected.floats[i], &actual.floats[i], sizeof(float)) != 0) {
      return testing::AssertionFailure() << "row " << i / expected.stride << ", float " << i % expected.stride
                                         << ": " << expected.floats[i] << " expected, " << actual.floats[i];
    }
  }
  return testing::AssertionSuccess();
}

// The horizontal pass in linear light of rows [first, end) of `source` into
// work rows whose pixels read 77 and whose padding reads -99 beforehand; the
// reference form without `form`.
LightRows HorizontalLightPass(std::optional<PassForm> form, TBitmap& source, const ContributorTable& columns,
                              int first, int end) {
  LightRows work(columns.Size(), source.Height(), 77.0f, -99.0f);
  const InputPlane in = ViewOf<const std::uint8_t>(source);
  std::vector<float> scratch(HorizontalScratchFloats(source.Width()));
  if (!form) {
    HorizontalLightPassReference(in, work.Out(), columns, first, end);
    return work;
  }
  switch (*form) {
    case PassForm::Avx2: HorizontalLightPassAvx2(in, work.Out(), columns, first, end, scratch.data()); break;
    case PassForm::Avx512: HorizontalLightPassAvx512(in, work.Out(), columns, first, end, scratch.data()); break;
    case PassForm::Automatic: HorizontalLightPassVector(in, work.Out(), columns, first, end, scratch.data()); break;
  }
  return work;
}

// The AVX-512 form of the horizontal pass in light needs VBMI besides.
class HorizontalLightPassesTest : public PassFormTest {
 protected:
  void SetUp() override {
    PassFormTest::SetUp();
    if (GetParam() == PassForm::Avx512 && !Avx512LightPassesAvailable()) GTEST_SKIP() << "no AVX-512 VBMI";
  }
};

// Each form of the horizontal pass in linear light against the reference,
// every float compared bit for bit, padding included, over the cases of the
// pass in sRGB values: ranges inside groups of rows, strong reductions,
// enlargements, every kernel.
TEST_P(HorizontalLightPassesTest, GiveTheReferenceFloatsOfTheirRowsAlone) {
  const PassForm form = GetParam();
  std::mt19937 random(20250103);
  int checkedRounds = 0;
  const struct {
    int width, targetWidth, height, first, end;
  } cases[] = {
      {2000, 600, 40, 0, 40}, {2000, 600, 40, 3, 37}, {1333, 200, 17, 16, 17}, {4000, 12, 20, 0, 20},
      {257, 256, 33, 1, 33},  {96, 300, 9, 0, 9},     {7, 3, 5, 0, 5},         {1, 4, 3, 0, 3},
      {640, 1, 18, 2, 18},    {300, 1920, 32, 16, 32},
  };
  for (int round = 0; round < 50; ++round) {
    const auto& fixed = cases[round % std::size(cases)];
    int width = fixed.width, targetWidth = fixed.targetWidth, height = fixed.height, first = fixed.first,
        end = fixed.end;
    if (round >= static_cast<int>(std::size(cases))) {
      width = 1 + static_cast<int>(random() % 900);
      targetWidth = 1 + static_cast<int>(random() % (round % 3 == 0 ? 2 * width + 2 : width / 4 + 2));
      height = 1 + static_cast<int>(random() % 40);
      first = static_cast<int>(random() % static_cast<unsigned>(height));
      end = first + 1 + static_cast<int>(random() % static_cast<unsigned>(height - first));
    }
    const FilterEntry& filter = FilterTable[round % kFilterCount];
    const float radius = round % 2 == 0 ? 3.0f : filter.Radius;
    TBitmap source = TestPicture(width, height, random);
    ContributorTable columns;
    columns.Build(width, targetWidth, filter.Kernel, radius);
    if (form == PassForm::Avx512 && !Avx512HorizontalPassFits(columns, width)) continue;
    SCOPED_TRACE(testing::Message() << filter.Name << " radius " << radius << ", " << width << " -> " << targetWidth
                                    << ", rows " << first << ".." << end << " of " << height);
    ASSERT_TRUE(SameFloats(HorizontalLightPass(std::nullopt, source, columns, first, end),
                           HorizontalLightPass(form, source, columns, first, end)));
    ++checkedRounds;
  }
  EXPECT_GE(checkedRounds, 40);
}

INSTANTIATE_TEST_SUITE_P(Forms, HorizontalLightPassesTest,
                         testing::Values(PassForm::Avx2, PassForm::Avx512, PassForm::Automatic), FormName);

// Rows of 16-bit samples (blue, green, red) and a padding of samples after
// each row, which no pass may read as a pixel.
struct DeepRows {
  int width, height, stride;
  std::vector<std::uint16_t> samples;
  DeepRows(int width, int height)
      : width(width), height(height), stride(3 * width + 5), samples(static_cast<std::size_t>(stride) * height) {}
  std::uint16_t& At(int y, int i) { return samples[static_cast<std::size_t>(y) * stride + i]; }
  DeepInputPlane In() const { return {samples.data(), stride, width, height}; }
};

// The horizontal pass in linear light of 16-bit rows, as HorizontalLightPass
// does it of bytes; the reference form without `form`.
LightRows HorizontalDeepLightPass(std::optional<PassForm> form, const DeepRows& source, const ContributorTable& columns,
                                  int first, int end) {
  LightRows work(columns.Size(), source.height, 77.0f, -99.0f);
  std::vector<float> scratch(HorizontalScratchFloats(source.width));
  if (!form)
    HorizontalLightPassReference(source.In(), work.Out(), columns, first, end);
  else if (*form == PassForm::Avx2)
    HorizontalLightPassAvx2(source.In(), work.Out(), columns, first, end, scratch.data());
  else
    HorizontalLightPassVector(source.In(), work.Out(), columns, first, end, scratch.data());
  return work;
}

// Each form of the horizontal pass in linear light from 16-bit samples
// against the reference, bit for bit, padding included: random samples
// over the whole range (padding too), the cases of the pass from bytes.
using HorizontalDeepLightPasses = PassFormTest;
TEST_P(HorizontalDeepLightPasses, GiveTheReferenceFloatsOfTheirRowsAlone) {
  std::mt19937 random(20270103);
  const struct {
    int width, targetWidth, height, first, end;
  } cases[] = {
      {2000, 600, 40, 0, 40}, {2000, 600, 40, 3, 37},  {1333, 200, 17, 16, 17}, {4000, 12, 20, 0, 20},
      {257, 256, 33, 1, 33},  {96, 300, 9, 0, 9},      {7, 3, 5, 0, 5},         {1, 4, 3, 0, 3},
      {640, 1, 18, 2, 18},    {300, 1920, 32, 16, 32},
  };
  for (int round = 0; round < 40; ++round) {
    const auto& fixed = cases[round % std::size(cases)];
    int width = fixed.width, targetWidth = fixed.targetWidth, height = fixed.height, first = fixed.first,
        end = fixed.end;
    if (round >= static_cast<int>(std::size(cases))) {
      width = 1 + static_cast<int>(random() % 900);
      targetWidth = 1 + static_cast<int>(random() % (round % 3 == 0 ? 2 * width + 2 : width / 4 + 2));
      height = 1 + static_cast<int>(random() % 40);
      first = static_cast<int>(random() % static_cast<unsigned>(height));
      end = first + 1 + static_cast<int>(random() % static_cast<unsigned>(height - first));
    }
    const FilterEntry& filter = FilterTable[round % kFilterCount];
    const float radius = round % 2 == 0 ? 3.0f : filter.Radius;
    DeepRows source(width, height);
    for (std::uint16_t& sample : source.samples) sample = static_cast<std::uint16_t>(random());
    ContributorTable columns;
    columns.Build(width, targetWidth, filter.Kernel, radius);
    SCOPED_TRACE(testing::Message() << filter.Name << " radius " << radius << ", " << width << " -> " << targetWidth
                                    << ", rows " << first << ".." << end << " of " << height);
    ASSERT_TRUE(SameFloats(HorizontalDeepLightPass(std::nullopt, source, columns, first, end),
                           HorizontalDeepLightPass(GetParam(), source, columns, first, end)));
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, HorizontalDeepLightPasses, testing::Values(PassForm::Avx2, PassForm::Automatic),
                         FormName);

// A picture of bytes stored as 16 bits (each byte b as b × 257) gives the
// light of the bytes bit for bit, in the reference form and on the lanes.
TEST(DeepLightPasses, BytesStoredAs16BitsGiveTheLightOfTheBytes) {
  std::mt19937 random(7);
  for (int b = 0; b < 256; ++b)
    ASSERT_EQ(std::bit_cast<std::uint32_t>(SrgbToLinear16(static_cast<std::uint16_t>(b * 257))),
              std::bit_cast<std::uint32_t>(SrgbToLinear(static_cast<std::uint8_t>(b))))
        << b;
  const std::pair<int, int> sizes[] = {{333, 100}, {96, 250}, {17, 5}};
  for (const auto& [width, targetWidth] : sizes) {
    TBitmap bytes = TestPicture(width, 19, random);
    DeepRows deep(width, 19);
    for (int y = 0; y < 19; ++y)
      for (int i = 0; i < 3 * width; ++i) deep.At(y, i) = static_cast<std::uint16_t>(bytes.ScanLine(y)[i] * 257);
    ContributorTable columns;
    columns.Build(width, targetWidth, MitchellKernel, 2.0f);
    SCOPED_TRACE(testing::Message() << width << " -> " << targetWidth);
    EXPECT_TRUE(SameFloats(HorizontalLightPass(std::nullopt, bytes, columns, 0, 19),
                           HorizontalDeepLightPass(std::nullopt, deep, columns, 0, 19)));
    if (VectorPassesAvailable())
      EXPECT_TRUE(SameFloats(HorizontalLightPass(PassForm::Avx2, bytes, columns, 0, 19),
                             HorizontalDeepLightPass(PassForm::Avx2, deep, columns, 0, 19)));
  }
}

// Flat stays flat: every 16-bit level, a flat picture of it reduced and
// enlarged in linear light with both kernels, comes out as the byte nearest
// to it (round(v × 255 / 65535)) at every pixel.
TEST(DeepLightPasses, EveryFlatLevelGivesItsNearestByte) {
  struct Axis {
    int from, to;
    FilterKernel kernel;
    float radius;
  };
  const Axis axes[] = {{11, 4, Lanczos3Kernel, 3.0f}, {3, 8, Lanczos3Kernel, 3.0f}, {10, 3, MitchellKernel, 2.0f}};
  for (const Axis& axis : axes) {
    ContributorTable columns, rows;
    columns.Build(axis.from, axis.to, axis.kernel, axis.radius);
    rows.Build(axis.from, axis.to, axis.kernel, axis.radius);
    DeepRows flat(axis.from, axis.from);
    LightRows work(axis.to, axis.from, 0.0f, 0.0f);
    TBitmap target = Canvas(axis.to, axis.to, 0, 0);
    const OutputPlane out = ViewOf<std::uint8_t>(target);
    for (int v = 0; v < 65536; ++v) {
      std::fill(flat.samples.begin(), flat.samples.end(), static_cast<std::uint16_t>(v));
      HorizontalLightPassReference(flat.In(), work.Out(), columns, 0, axis.from);
      VerticalLightPassReference(work.In(), out, rows, 0, axis.to);
      const auto nearest = static_cast<std::uint8_t>((2 * v + 257) / 514);
      for (int y = 0; y < axis.to; ++y)
        for (int i = 0; i < 3 * axis.to; ++i)
          ASSERT_EQ(target.ScanLine(y)[i], nearest) << "level " << v << ", " << axis.from << " -> " << axis.to;
    }
  }
}

// The vertical pass in linear light of target rows [first, end) from `work`
// (seen from row `fromRow` on, as a window of rows) into a target whose
// pixels read 77 and whose padding reads 99 beforehand; the reference form
// without `form`.
TBitmap VerticalLightPass(std::optional<PassForm> form, const LightRows& work, const ContributorTable& rows,
                          int first, int end, int fromRow = 0) {
  TBitmap target = Canvas(work.width, rows.Size(), 77, 99);
  const LightInputPlane in = work.In(fromRow);
  const OutputPlane out = ViewOf<std::uint8_t>(target);
  if (!form) {
    VerticalLightPassReference(in, out, rows, first, end);
    return target;
  }
  switch (*form) {
    case PassForm::Avx2: VerticalLightPassAvx2(in, out, rows, first, end); break;
    case PassForm::Avx512: VerticalLightPassAvx512(in, out, rows, first, end); break;
    case PassForm::Automatic: VerticalLightPassVector(in, out, rows, first, end); break;
  }
  return target;
}

// Light for the vertical pass: of random bytes, past both ends of the range,
// and at and next to the bounds between bytes (which a same-size pass, its
// lists of one entry of weight 1, hands on as they are).
LightRows RandomLight(int width, int height, std::mt19937& random) {
  LightRows work(width, height, 0.0f, 0.0f);
  const SrgbLightTables& tables = LightTables();
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < 3 * width; ++i) {
      const float bound = tables.Bound[random() % 255];
      float& value = work.floats[static_cast<std::size_t>(y * work.stride + i)];
      switch (random() % 4) {
        case 0: value = SrgbToLinear(static_cast<std::uint8_t>(random())); break;
        case 1: value = -0.1f + 1.2f * static_cast<float>(random() % 10000) / 10000.0f; break;
        case 2: value = bound; break;
        default: value = std::nextafter(bound, 0.0f); break;
      }
    }
  return work;
}

using VerticalLightPasses = PassFormTest;

// Each form of the vertical pass in linear light against the reference,
// padding included: rows whose values are a whole number of the forms'
// chunks (64 and 128) or a few past or short of them, single pixels, ranges
// of target rows, same-size lists, every kernel; and from a window of the
// rows that the range reads.
TEST_P(VerticalLightPasses, GiveTheReferenceBytesOfTheirRowsAlone) {
  const PassForm form = GetParam();
  std::mt19937 random(20250104);
  const int widths[] = {1, 2, 5, 21, 22, 43, 64, 128, 171, 200, 213, 600};
  for (int round = 0; round < 48; ++round) {
    const int width = widths[round % std::size(widths)];
    const int height = 1 + static_cast<int>(random() % 90);
    const int targetHeight = round % 4 == 3 ? height
                             : 1 + static_cast<int>(random() % (round % 3 == 0 ? 2 * height + 2 : height / 3 + 2));
    const int first = static_cast<int>(random() % static_cast<unsigned>(targetHeight));
    const int end = first + 1 + static_cast<int>(random() % static_cast<unsigned>(targetHeight - first));
    const FilterEntry& filter = FilterTable[round % kFilterCount];
    const float radius = round % 2 == 0 ? 3.0f : filter.Radius;
    const LightRows work = RandomLight(width, height, random);
    ContributorTable rows;
    rows.Build(height, targetHeight, filter.Kernel, radius);
    SCOPED_TRACE(testing::Message() << filter.Name << " radius " << radius << ", " << width << " wide, " << height
                                    << " -> " << targetHeight << ", rows " << first << ".." << end);
    const TBitmap reference = VerticalLightPass(std::nullopt, work, rows, first, end);
    ASSERT_TRUE(SamePixels(PixelView::WithPadding(reference),
                           PixelView::WithPadding(VerticalLightPass(form, work, rows, first, end))));
    int lowest = height - 1;
    for (int row = first; row < end; ++row)
      if (rows[row].Count > 0) lowest = std::min(lowest, rows[row].Lowest);
    ASSERT_TRUE(SamePixels(PixelView::WithPadding(reference),
                           PixelView::WithPadding(VerticalLightPass(form, work, rows, first, end, lowest))))
        << "from row " << lowest;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, VerticalLightPasses,
                         testing::Values(PassForm::Avx2, PassForm::Avx512, PassForm::Automatic), FormName);

// The whole stretch in linear light, vector against plain, over random
// sizes, pictures and kernels.
TEST(VectorLightPasses, MatchTheReferenceByteForByte) {
  if (!VectorStretchAvailable()) GTEST_SKIP() << "no AVX2/FMA";
  std::mt19937 random(20250105);
  auto extent = [&](int most) { return 1 + static_cast<int>(random() % static_cast<unsigned>(most)); };
  for (int round = 0; round < 200; ++round) {
    const int width = extent(round % 10 == 0 ? 300 : 70);
    const int height = extent(round % 10 == 0 ? 200 : 70);
    TBitmap reference, vector;
    reference.SetSize(extent(round % 4 == 0 ? 3 * width : 120), extent(round % 4 == 1 ? 3 * height : 120));
    vector.SetSize(reference.Width(), reference.Height());
    const FilterEntry& filter = FilterTable[round % kFilterCount];
    const float radius = round % 2 == 0 ? 3.0f : filter.Radius;
    const TBitmap picture = TestPicture(width, height, random);
    SCOPED_TRACE(testing::Message() << filter.Name << " " << width << "x" << height << " -> " << reference.Width()
                                    << "x" << reference.Height() << " radius " << radius);
    LinearLightStretch(picture, reference, filter.Kernel, radius, StretchPath::Reference);
    LinearLightStretch(picture, vector, filter.Kernel, radius, StretchPath::Vector);
    ASSERT_TRUE(SamePixels(reference, vector));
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

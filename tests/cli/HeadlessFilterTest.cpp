// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Headless mode end to end, byte for byte: each filter's output against the
// library's own decode, resized by the resampler's plain reference passes
// with that filter's kernel and encoded by the library with the same
// settings. A filter wired to another kernel, weights that are not what the
// choice says, or an encoder setting gone astray fails here. Also pictures
// of extreme aspect ratio that must never be enlarged.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "Differences.h"
#include "JpegTestTools.h"
#include "app/cli/Headless.h"
#include "resample/Kernels.h"

namespace {

using jpegtest::ReadBytes;
using testsupport::RawImage;
using testsupport::SameBytes;
using testsupport::SampleKind;
using Names = std::vector<std::string>;

class HeadlessFilterTest : public ::testing::Test {
 protected:
  HeadlessFilterTest() { environment.SettingsPath = dir.Path("Skalora.ini"); }

  int Run(const Names& arguments) {
    out.str("");
    err.str("");
    return RunHeadless(arguments, environment, out, err);
  }

  TempDir dir;
  HeadlessEnvironment environment;  // no tools, no terminal
  std::ostringstream out, err;
};

// The other side for a longest side of `size`: rounded, ties to even.
int OtherSide(int size, int along, int across) {
  return static_cast<int>(std::nearbyint(static_cast<long double>(size) * across / along));
}

TEST_F(HeadlessFilterTest, EachFilterWritesTheBytesOfTheReferenceResize) {
  const struct {
    const char* word;
    FilterKernel kernel;  // none: the nearest-pixel stretcher
  } filters[] = {{"sharp", Lanczos3Kernel}, {"normal", MitchellKernel}, {"fast", nullptr}};
  const RawImage& picture = testsupport::SamplePicture();
  const int width = 80, height = OtherSide(80, picture.width, picture.height);
  for (const SampleKind kind : {SampleKind::Baseline, SampleKind::Progressive, SampleKind::Grayscale}) {
    const std::string input = dir.Path(testsupport::SampleFileName(kind));
    jpegtest::WriteBytes(input, testsupport::SampleJpeg(kind));
    const bool gray = kind == SampleKind::Grayscale;
    for (const auto& filter : filters) {
      for (const bool legacy : {false, true}) {
        SCOPED_TRACE(testing::Message() << testsupport::SampleFileName(kind) << ", " << filter.word
                                        << (legacy ? ", --legacy-weights --no-optimize" : ""));
        Names arguments{"--filter", filter.word, "--size", "80", "--quality", "75", "--prefix", "out-"};
        if (legacy) arguments.insert(arguments.end(), {"--legacy-weights", "--no-optimize"});
        arguments.push_back(input);
        ASSERT_EQ(Run(arguments), 0) << err.str();
        const std::vector<std::uint8_t> expected = jpegtest::ReferenceOutput(
            testsupport::SampleJpeg(kind), /*quantizeGray=*/legacy,
            {filter.kernel, legacy ? WeightNorm::AsComputed : WeightNorm::DividedBySum, width, height},
            {.quality = 75,
             .progressive = kind == SampleKind::Progressive,
             .optimize = !legacy,
             .gray = gray && !legacy});
        EXPECT_TRUE(SameBytes(expected, ReadBytes(dir.Path("out-" + testsupport::SampleFileName(kind)))));
      }
    }
  }
}

// A strip of 10000 × 20 (and its tall twin) with "Never enlarge": each
// "Resize to" gives its size or keeps the picture's own, a side rounded to
// nothing becomes 1 pixel, and the flat gray stays its level (quality 100:
// no loss to a flat picture on either side).
TEST_F(HeadlessFilterTest, ExtremeAspectRatiosAreNeverEnlarged) {
  const struct {
    int width, height;
    const char* resizeTo;
    const char* size;
    int outWidth, outHeight;
  } cases[] = {
      {10000, 20, "longest", "600", 600, 1},     // 600 × 1.2
      {10000, 20, "width", "600", 600, 1},
      {10000, 20, "height", "600", 10000, 20},   // 300000 × 600 would enlarge
      {10000, 20, "height", "10", 5000, 10},
      {10000, 20, "longest", "10000", 10000, 20},
      {20, 10000, "longest", "600", 1, 600},
      {20, 10000, "width", "600", 20, 10000},    // 600 × 300000 would enlarge
      {20, 10000, "height", "600", 1, 600},
  };
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + ".jpg";
    RawImage flat;
    flat.width = c.width;
    flat.height = c.height;
    flat.components = 3;
    flat.pixels.assign(static_cast<std::size_t>(c.width) * c.height * 3, 200);
    jpegtest::WriteBytes(dir.Path(name), jpegtest::ReferenceEncode(flat, 100, false));
    for (const char* filter : {"sharp", "normal", "fast"}) {
      SCOPED_TRACE(testing::Message() << name << ", " << c.resizeTo << " " << c.size << ", " << filter);
      ASSERT_EQ(Run({"--no-enlarge", "--quality", "100", "--filter", filter, "--resize-to", c.resizeTo, "--size", c.size, "--prefix",
                     "out-", dir.Path(name)}),
                0)
          << err.str();
      const std::vector<std::uint8_t> output = ReadBytes(dir.Path("out-" + name));
      const jpegtest::JpegFacts facts = jpegtest::InspectJpeg(output);
      EXPECT_EQ(facts.width, c.outWidth);
      EXPECT_EQ(facts.height, c.outHeight);
      const RawImage decoded = jpegtest::ReferenceDecode(output, JDCT_FLOAT, false, false);
      EXPECT_EQ(decoded.pixels, std::vector<std::uint8_t>(decoded.pixels.size(), 200));
    }
  }
}

}  // namespace

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// DecodeAndResize against the whole decode followed by the plain resize: the
// same target bytes, warnings and errors, for every coding and shape of
// input, every filter, in sRGB values and in linear light, targets smaller
// and larger than the source, on one thread and on two.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Differences.h"
#include "HostileJpeg.h"
#include "JpegInputTable.h"
#include "JpegTestTools.h"
#include "resample/Kernels.h"
#include "resample/LinearLightStretch.h"
#include "stream/DecodeAndResize.h"
#include "stretch/StretchBitmap.h"

namespace {

using jpegtest::TempDir;
using jpegtest::WriteBytes;
using testsupport::SamePixels;

struct Filter {
  const char* name;
  ResizeMethod method;
};

const Filter kFilters[] = {
    {"sharp - slow", {false, Lanczos3Kernel, 3.0f}},
    {"normal - slow", {false, MitchellKernel, 3.0f}},
    {"sharp - slow, legacy weights", {false, Lanczos3Kernel, 3.0f, WeightNorm::AsComputed}},
    {"very sharp - fast", {true, nullptr, 0.0f}},
    // Linear light divides the weights by their sum whatever they are asked to be.
    {"sharp - slow, linear light", {false, Lanczos3Kernel, 3.0f, WeightNorm::AsComputed, StretchLight::Linear}},
    {"normal - slow, linear light", {false, MitchellKernel, 3.0f, WeightNorm::DividedBySum, StretchLight::Linear}},
};

struct Size {
  int width, height;
};

// Smaller and larger; with `all` also the same size and one pixel across
// either way.
std::vector<Size> TargetSizes(int width, int height, bool all) {
  std::vector<Size> sizes = {{std::max(1, width * 2 / 7), std::max(1, height * 2 / 7)},
                             {width * 3 / 2 + 1, height * 4 / 3 + 1}};
  if (all) sizes.insert(sizes.end(), {{width, height}, {1, std::max(1, height / 3)}, {width + 3, 1}});
  return sizes;
}

// The plain resize: FilteredStretch, LinearLightStretch or the plane-mapped
// stretcher from the whole source onto the whole target.
TBitmap Resized(TBitmap& source, const Filter& filter, Size size, StretchPath path) {
  TBitmap target;
  target.SetSize(size.width, size.height);
  if (!filter.method.NearestPixel && filter.method.Light == StretchLight::Linear) {
    source.SetPixelFormat(pf24bit);
    LinearLightStretch(source, target, filter.method.Kernel, filter.method.Radius, path);
    return target;
  }
  if (!filter.method.NearestPixel) {
    FilteredStretch(source, target, filter.method.Kernel, filter.method.Radius, StretchOptions{path, 1, filter.method.Weights});
    return target;
  }
  source.SetPixelFormat(pf24bit);
  TStretchBitmap stretcher([](const std::string& message) { ADD_FAILURE() << message; });
  stretcher.Source = &source;
  stretcher.Target = &target;
  stretcher.SourcePlane = {false, {0, 0}, {source.Width() - 1, 0}, {0, source.Height() - 1}};
  stretcher.TargetPlane = {false, {0, 0}, {size.width - 1, 0}, {0, size.height - 1}};
  EXPECT_TRUE(stretcher.Execute());
  return target;
}

// The way the whole picture takes: DecodeToBitmap, then the plain resize.
TBitmap ResizedWhole(TJPEGImage& jpeg, const Filter& filter, Size size, StretchPath path) {
  TBitmap source;
  jpeg.DecodeToBitmap(source);
  return Resized(source, filter, size, path);
}

// Every pixel byte alike (padding aside); a quick look first, and only on a
// difference the comparison that says where.
testing::AssertionResult SamePicture(const TBitmap& expected, const TBitmap& actual) {
  bool same = expected.Width() == actual.Width() && expected.Height() == actual.Height();
  for (int y = 0; same && y < expected.Height(); ++y) {
    same = std::equal(expected.ScanLine(y), expected.ScanLine(y) + 3 * expected.Width(), actual.ScanLine(y));
  }
  return same ? testing::AssertionSuccess() : SamePixels(expected, actual);
}

TEST(DecodeAndResizeTest, GivesTheBytesOfTheWholeDecodeAndThePlainResize) {
  TempDir dir;
  const std::string path = dir.File("input.jpg");
  ResizeMemory memory;  // shared by every case, as in a batch
  TBitmap target;
  // Of the larger pictures, whose many bands pass between the threads, the
  // main codings.
  const std::vector<std::string> largeOnes = {"4:2:0", "4:2:2 with restart markers", "progressive 4:2:0", "grayscale",
                                              "CMYK", "4:2:0 cut short"};
  for (const bool large : {false, true}) {
    for (const testsupport::JpegInput& input : testsupport::JpegInputs(large)) {
      if (large && std::find(largeOnes.begin(), largeOnes.end(), input.name) == largeOnes.end()) continue;
      SCOPED_TRACE(input.name + (large ? " (large)" : ""));
      WriteBytes(path, input.bytes);
      TJPEGImage jpeg;
      // Gray files: the larger ones at all 256 levels, whose rows may be
      // passed over, the smaller ones through the quantizer.
      jpeg.QuantizeGray = !large;
      jpeg.ReadJpegFile(path);
      const jpegtest::JpegFacts facts = jpegtest::InspectJpeg(input.bytes);
      // The reference passes on the smaller inputs only: they are slow.
      std::vector<StretchPath> paths = {StretchPath::Automatic};
      if (!large && facts.width * facts.height < 10000) paths.push_back(StretchPath::Reference);
      for (const Filter& filter : kFilters) {
        for (const Size size : TargetSizes(facts.width, facts.height, !large)) {
          for (const StretchPath stretchPath : paths) {
            SCOPED_TRACE(testing::Message() << filter.name << " to " << size.width << " x " << size.height
                                            << (stretchPath == StretchPath::Reference ? ", reference passes" : ""));
            const TBitmap whole = ResizedWhole(jpeg, filter, size, stretchPath);
            const std::vector<std::string> warnings = jpeg.Warnings();
            for (const int threads : {1, 2}) {
              SCOPED_TRACE(testing::Message() << threads << " threads");
              const auto sizeTarget = [&](TBitmap& bitmap, int width, int height) {
                EXPECT_EQ(width, facts.width);
                EXPECT_EQ(height, facts.height);
                bitmap.SetSize(size.width, size.height);
              };
              // Nothing of the run before may stand in for a row this run
              // leaves out.
              target.Fill(1, 2, 3);
              memory.Stretch.Work.Fill(4, 5, 6);
              for (TWorkRows& rows : memory.Stretch.LaneRows) rows.Fill(4);
              memory.Stretch.SeamRows.Fill(4);
              jpeg.ReadJpegFile(path);
              DecodeAndResize(jpeg, target, filter.method, sizeTarget, memory, {threads, stretchPath});
              ASSERT_TRUE(SamePicture(whole, target));
              EXPECT_EQ(jpeg.Warnings(), warnings);
            }
          }
        }
      }
    }
  }
}

// A window of the picture ("Fill box") resized as it comes gives the bytes
// of the plain resize of that window cut out of the whole decode: windows
// at every edge and corner, odd ones, one pixel across, the whole width or
// height; on one thread and on two (the larger pictures in two stripes,
// which may meet above, inside or below the window).
TEST(DecodeAndResizeTest, AWindowGivesTheBytesOfTheCutOutPicturesResize) {
  TempDir dir;
  const std::string path = dir.File("input.jpg");
  ResizeMemory memory;
  TBitmap target;
  const std::vector<std::string> inputs = {"4:2:0", "progressive 4:2:0", "grayscale", "4:2:2 with restart markers"};
  for (const bool large : {false, true}) {
    for (const testsupport::JpegInput& input : testsupport::JpegInputs(large)) {
      if (std::find(inputs.begin(), inputs.end(), input.name) == inputs.end()) continue;
      SCOPED_TRACE(input.name + (large ? " (large)" : ""));
      WriteBytes(path, input.bytes);
      TJPEGImage jpeg;
      jpeg.QuantizeGray = false;
      jpeg.ReadJpegFile(path);
      TBitmap decoded;
      jpeg.DecodeToBitmap(decoded);
      const int w = decoded.Width(), h = decoded.Height();
      const TSourceWindow windows[] = {
          {0, 0, w / 2, h},                       // the left half
          {w - w / 3, 0, w / 3, h},               // the right third
          {0, 0, w, h / 3 + 1},                   // the top
          {0, h - h / 2 - 1, w, h / 2 + 1},       // the bottom, odd
          {w / 3, h / 5, w / 3 + 1, h / 2 + 1},   // inside, odd
          {w / 2, 0, 1, h},                       // one column
          {0, h / 2, w, 1},                       // one row
          {w - 1, h - 1, 1, 1},                   // the last pixel
      };
      for (const TSourceWindow& window : windows) {
        TBitmap cut = decoded;
        cut.CropTo(window);
        for (const Filter& filter : kFilters) {
          for (const Size size : {Size{std::max(1, window.Width / 3), std::max(1, window.Height / 3)},
                                  Size{window.Width + 5, window.Height * 2}}) {
            SCOPED_TRACE(testing::Message() << filter.name << ", window " << window.X << "," << window.Y << " "
                                            << window.Width << " x " << window.Height << " to " << size.width << " x "
                                            << size.height);
            TBitmap source = cut;
            const TBitmap expected = Resized(source, filter, size, StretchPath::Automatic);
            ResizeMethod method = filter.method;
            method.Window = window;
            for (const int threads : {1, 2}) {
              SCOPED_TRACE(testing::Message() << threads << " threads");
              target.Fill(1, 2, 3);
              for (TWorkRows& rows : memory.Stretch.LaneRows) rows.Fill(4);
              memory.Stretch.SeamRows.Fill(4);
              jpeg.ReadJpegFile(path);
              DecodeAndResize(jpeg, target, method,
                              [&](TBitmap& bitmap, int, int) { bitmap.SetSize(size.width, size.height); }, memory,
                              {threads, StretchPath::Automatic});
              ASSERT_TRUE(SamePicture(expected, target));
            }
          }
        }
      }
    }
  }
}

// The errors of the whole decode, whichever thread the resize runs on, also
// after rows went through the resize; the object stays usable.
TEST(DecodeAndResizeTest, FailsAsTheWholeDecodeFails) {
  testsupport::RawImage twoComponents{8, 8, 2, std::vector<std::uint8_t>(8 * 8 * 2, 100), {}};
  const auto& good = testsupport::JpegInputs(true).front().bytes;
  const std::vector<std::uint8_t> badTail = hostile::WithBrokenSegmentBehindTheData(good);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty file", {}},
      {"two components", jpegtest::EncodeRaw(twoComponents, JCS_UNKNOWN, JCS_UNKNOWN, false)},
      {"a broken segment behind the data", badTail},
  };
  TempDir dir;
  const std::string path = dir.File("input.jpg");
  ResizeMemory memory;
  TJPEGImage jpeg;
  for (const auto& c : cases) {
    WriteBytes(path, c.bytes);
    jpeg.ReadJpegFile(path);
    const std::string expected = jpegtest::WholeDecodeError(jpeg);
    for (const Filter& filter : kFilters) {
      for (const int threads : {1, 2}) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << filter.name << ", " << threads << " threads");
        TBitmap target;
        jpeg.ReadJpegFile(path);
        try {
          DecodeAndResize(jpeg, target, filter.method, [](TBitmap& bitmap, int, int) { bitmap.SetSize(40, 30); },
                          memory, {threads});
          ADD_FAILURE() << "passed";
        } catch (const std::exception& error) {
          EXPECT_EQ(error.what(), expected);
        }
      }
    }
  }
  WriteBytes(path, good);
  jpeg.ReadJpegFile(path);
  TBitmap target;
  DecodeAndResize(jpeg, target, kFilters[0].method, [](TBitmap& bitmap, int, int) { bitmap.SetSize(40, 30); },
                  memory, {2});
  EXPECT_EQ(target.Width(), 40);
}

}  // namespace

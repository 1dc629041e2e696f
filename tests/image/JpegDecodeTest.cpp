// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and decoding: what each kind of input turns into, and how bad
// input fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Differences.h"
#include "JpegTestTools.h"
#include "files/FileErrors.h"
#include "image/Errors.h"
#include "image/JpegImage.h"

#include <jerror.h>

namespace {

using namespace jpegtest;
using testsupport::SameBytes;
using testsupport::SamePixels;
using testsupport::SampleJpeg;
using testsupport::SampleKind;
using testsupport::SamplePicture;

TBitmap Decode(const std::string& path, bool* multipleScans = nullptr) {
  TJPEGImage jpeg;
  jpeg.ReadJpegFile(path);
  if (multipleScans != nullptr) *multipleScans = jpeg.ProgressiveOutput;
  TBitmap bitmap;
  jpeg.DecodeToBitmap(bitmap);
  return bitmap;
}

// The sample of the kind, decoded from a file.
TBitmap DecodeSample(SampleKind kind, bool* multipleScans = nullptr) {
  TempDir dir;
  WriteBytes(dir.File("sample.jpg"), SampleJpeg(kind));
  return Decode(dir.File("sample.jpg"), multipleScans);
}

// Every colour sample decodes to exactly what the library gives with the
// float DCT and block smoothing, blue first, and looks like the picture it
// was made from (quality 75 takes about 5 off on average, mostly grain;
// red and blue swapped lie 40 away).
TEST(JpegDecodeTest, ColourSamplesDecodeBlueFirstWithFloatDctAndSmoothing) {
  const struct {
    SampleKind kind;
    bool multipleScans;
  } cases[] = {
      {SampleKind::Baseline, false},       // 4:2:0
      {SampleKind::Restart422, false},     // 4:2:2, restart markers, optimized tables
      {SampleKind::Progressive, true},
      {SampleKind::SeparateScans, true},   // sequential, one scan per component
      {SampleKind::Arithmetic, false},
      {SampleKind::AdobeRgb, false},       // stored as RGB (Adobe transform 0)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::SampleFileName(c.kind));
    bool multipleScans = !c.multipleScans;
    const TBitmap bitmap = DecodeSample(c.kind, &multipleScans);
    EXPECT_EQ(multipleScans, c.multipleScans);
    ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
    ASSERT_EQ(bitmap.Width(), 227);
    ASSERT_EQ(bitmap.Height(), 149);
    EXPECT_TRUE(SamePixels(ReferenceDecode(SampleJpeg(c.kind), JDCT_FLOAT, true, false), bitmap));
    EXPECT_LT(MeanAbsDiff(bitmap, SamplePicture()), 6.0);
  }
}

// The reference comparisons would not notice other settings unless they
// change the pixels of the files used: make sure that they do. (Block
// smoothing only acts where coefficients are missing: in a progressive file
// cut short.)
TEST(JpegDecodeTest, SettingsOfTheReferenceMatter) {
  const auto& baseline = SampleJpeg(SampleKind::Baseline);
  auto progressive = SampleJpeg(SampleKind::Progressive);
  progressive.resize(progressive.size() / 2);
  EXPECT_FALSE(SamePixels(ReferenceDecode(baseline, JDCT_FLOAT, true, false),
                          ReferenceDecode(baseline, JDCT_ISLOW, true, false)));
  EXPECT_FALSE(SamePixels(ReferenceDecode(progressive, JDCT_FLOAT, true, false),
                          ReferenceDecode(progressive, JDCT_FLOAT, false, false)));
}

TEST(JpegDecodeTest, GrayscaleDecodesToA236GrayPalettePicture) {
  const TBitmap bitmap = DecodeSample(SampleKind::Grayscale);
  ASSERT_EQ(bitmap.PixelFormat(), pf8bit);
  ASSERT_EQ(bitmap.Width(), 227);
  ASSERT_EQ(bitmap.Height(), 149);

  const auto& bytes = SampleJpeg(SampleKind::Grayscale);
  const RawImage reference = ReferenceDecode(bytes, JDCT_FLOAT, true, true);
  ASSERT_EQ(reference.grayMap.size(), 236u);
  const auto& palette = bitmap.Palette();
  ASSERT_EQ(palette.size(), 236u);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::uint8_t gray = reference.grayMap[i];
    EXPECT_EQ(palette[i], (TPaletteEntry{gray, gray, gray})) << "entry " << i;
  }
  EXPECT_EQ(palette.front().Red, 0);
  EXPECT_EQ(palette.back().Red, 255);

  // Indices as the quantizer dithers them; their grays stay close to the
  // plain decode.
  EXPECT_TRUE(SamePixels(reference, bitmap));
  const RawImage plain = ReferenceDecode(bytes, JDCT_FLOAT, true, false);
  double diff = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < 227; ++x) diff += std::abs(palette[row[x]].Red - plain.Pixel(x, y)[0]);
  }
  EXPECT_LT(diff / (227 * 149), 1.0);
}

TEST(JpegDecodeTest, YcckSampleConvertsToItsColours) {
  bool multipleScans = true;
  const TBitmap bitmap = DecodeSample(SampleKind::Ycck, &multipleScans);
  EXPECT_FALSE(multipleScans);
  // Inks rounded from the picture, then compressed: compared loosely (3.0
  // here; red and blue swapped lie 40 away).
  EXPECT_LT(MeanAbsDiff(bitmap, SamplePicture()), 4.0);
}

TEST(JpegDecodeTest, CmykInksConvertWithAndWithoutAdobeInversion) {
  TempDir dir;
  const struct {
    const char* name;
    J_COLOR_SPACE space;
    bool adobe;
    std::uint8_t stored[4];
    std::uint8_t bgr[3];
  } cases[] = {
      {"plain red", JCS_CMYK, false, {0, 255, 255, 0}, {0, 0, 255}},
      {"plain half black", JCS_CMYK, false, {0, 0, 0, 128}, {127, 127, 127}},
      {"plain mixed", JCS_CMYK, false, {51, 102, 0, 51}, {204, 122, 163}},
      {"Adobe red", JCS_CMYK, true, {255, 0, 0, 255}, {0, 0, 255}},
      {"Adobe mixed", JCS_CMYK, true, {204, 153, 255, 204}, {204, 122, 163}},
      {"Adobe YCCK mixed", JCS_YCCK, true, {204, 153, 255, 204}, {204, 122, 163}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawImage inks;
    inks.width = 16;
    inks.height = 8;
    inks.components = 4;
    for (int i = 0; i < 16 * 8; ++i) inks.pixels.insert(inks.pixels.end(), c.stored, c.stored + 4);
    const std::vector<std::uint8_t> bytes = EncodeRaw(inks, JCS_CMYK, c.space, c.adobe);
    ASSERT_EQ(InspectJpeg(bytes).colorSpace, c.space);
    ASSERT_EQ(InspectJpeg(bytes).adobe, c.adobe);
    WriteBytes(dir.File("inks.jpg"), bytes);
    const TBitmap bitmap = Decode(dir.File("inks.jpg"));
    ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 16; ++x) {
        for (int channel = 0; channel < 3; ++channel) {
          ASSERT_NEAR(bitmap.ScanLine(y)[3 * x + channel], c.bgr[channel], 1) << x << "," << y;
        }
      }
    }
  }
}

struct ExpectedFailure {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool failsInRead;  // else ReadJpegFile passes and DecodeToBitmap fails
  int code;          // -1: any code
};

TEST(JpegDecodeTest, BadInputFailsWithTheLibraryCode) {
  RawImage twoComponents;
  twoComponents.width = 8;
  twoComponents.height = 8;
  twoComponents.components = 2;
  twoComponents.pixels.assign(8 * 8 * 2, 100);
  const auto& orig = SampleJpeg(SampleKind::Baseline);

  const ExpectedFailure cases[] = {
      {"empty file", {}, false, JERR_INPUT_EMPTY},
      {"not a JPEG file", testsupport::PpmBytes(SamplePicture()), true, JERR_NO_SOI},
      {"12-bit samples", SampleJpeg(SampleKind::TwelveBit), true, JERR_BAD_PRECISION},
      {"cut inside the header", {orig.begin(), orig.begin() + 100}, true, -1},
      {"two components", EncodeRaw(twoComponents, JCS_UNKNOWN, JCS_UNKNOWN, false), false, JERR_CONVERSION_NOTIMPL},
  };
  TempDir dir;
  WriteBytes(dir.File("good.jpg"), orig);
  TJPEGImage jpeg;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("input.jpg");
    WriteBytes(path, c.bytes);
    jpeg.ProgressiveOutput = true;
    TBitmap bitmap;
    try {
      jpeg.ReadJpegFile(path);
      EXPECT_FALSE(c.failsInRead) << "read passed";
      if (c.bytes.empty()) {
        EXPECT_TRUE(jpeg.ProgressiveOutput);  // kept: nothing was parsed
      }
      jpeg.DecodeToBitmap(bitmap);
      ADD_FAILURE() << "decode passed";
    } catch (const EJPEG& error) {
      if (c.code >= 0) {
        EXPECT_EQ(error.Code(), c.code);
      }
      // The code, then the library's own words.
      const std::string prefix = "JPEG error #" + std::to_string(error.Code()) + ": ";
      EXPECT_EQ(std::string(error.what()).substr(0, prefix.size()), prefix);
      EXPECT_GT(std::string(error.what()).size(), prefix.size());
    }
    // The object stays usable.
    jpeg.ReadJpegFile(dir.File("good.jpg"));
    jpeg.DecodeToBitmap(bitmap);
    EXPECT_EQ(bitmap.Width(), 227);
  }
}

TEST(JpegDecodeTest, FileThatCannotBeOpenedFailsWithItsName) {
  TempDir dir;
  WriteBytes(dir.File("good.jpg"), SampleJpeg(SampleKind::Baseline));
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {{dir.File("missing.jpg"), "No such file or directory"}, {dir.Path(), "it is a folder"}};
  for (const auto& [path, reason] : cases) {
    TJPEGImage jpeg;
    jpeg.ReadJpegFile(dir.File("good.jpg"));
    try {
      jpeg.ReadJpegFile(path);
      ADD_FAILURE() << path << " was read";
    } catch (const EFOpenError& error) {
      EXPECT_EQ(std::string(error.what()), "File " + path + " cannot be opened: " + reason);
    }
    // Nothing of the earlier file is left to decode.
    TBitmap bitmap;
    EXPECT_THROW(jpeg.DecodeToBitmap(bitmap), EJPEG);
  }
}

TEST(JpegDecodeTest, FileCutShortInItsDataStillDecodes) {
  TempDir dir;
  // Both keep half of the file. The baseline file's data runs row by row, so
  // its first rows survive whole (63 with this libjpeg; three MCU rows fewer
  // are claimed); the progressive file's later scans are missing everywhere.
  const struct {
    SampleKind kind;
    int intactRows;  // rows that lie wholly before the cut
  } cases[] = {{SampleKind::Baseline, 48}, {SampleKind::Progressive, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::SampleFileName(c.kind));
    const auto& whole = SampleJpeg(c.kind);
    const std::vector<std::uint8_t> half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    WriteBytes(dir.File("cut.jpg"), half);
    TBitmap cut;
    ASSERT_NO_THROW(cut = Decode(dir.File("cut.jpg")));
    ASSERT_EQ(cut.Width(), 227);
    ASSERT_EQ(cut.Height(), 149);
    const TBitmap full = DecodeSample(c.kind);
    EXPECT_TRUE(SamePixels(testsupport::PixelView(full).Rows(0, c.intactRows),
                           testsupport::PixelView(cut).Rows(0, c.intactRows)));
    // Something is missing further down, and what is there comes out as the
    // library renders it with the missing data (with block smoothing).
    EXPECT_TRUE(SamePixels(ReferenceDecode(half, JDCT_FLOAT, true, false), cut));
    EXPECT_FALSE(SamePixels(full, cut));
  }
}

}  // namespace

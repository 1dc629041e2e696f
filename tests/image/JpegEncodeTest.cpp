// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Encoding and writing: the file the settings give, what passes from input
// to output, and writes that fail.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Differences.h"
#include "JpegTestTools.h"
#include "files/FileErrors.h"
#include "image/JpegImage.h"

namespace {

using namespace jpegtest;
using testsupport::SameBytes;
using testsupport::SamePixels;
using testsupport::SampleJpeg;
using testsupport::SampleKind;

// The example tables of the JPEG standard (Annex K), natural order.
constexpr int kLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr int kChrominance[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

TBitmap DecodeFile(const std::string& path) {
  TJPEGImage jpeg;
  jpeg.ReadJpegFile(path);
  TBitmap bitmap;
  jpeg.DecodeToBitmap(bitmap);
  return bitmap;
}

// The sample of the kind as a file in `dir`; returns its path.
std::string SampleFile(const TempDir& dir, SampleKind kind) {
  const std::string path = dir.File(testsupport::SampleFileName(kind));
  WriteBytes(path, SampleJpeg(kind));
  return path;
}

std::vector<std::uint8_t> EncodeToFile(const TBitmap& bitmap, const std::string& path, int quality,
                                       bool progressive) {
  TJPEGImage jpeg;
  jpeg.JpegQuality = quality;
  jpeg.ProgressiveOutput = progressive;
  jpeg.TakeBitmap(bitmap);
  jpeg.WriteJpegFile(path);
  return ReadBytes(path);
}

TBitmap Uniform(int width, int height, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  TBitmap bitmap;
  bitmap.SetSize(width, height);
  bitmap.Fill(blue, green, red);
  return bitmap;
}

TEST(JpegEncodeTest, QuantTablesFollowTheQualityRule) {
  TempDir dir;
  const TBitmap picture = Uniform(16, 16, 10, 20, 30);
  for (int quality : {1, 2, 25, 49, 50, 60, 90, 99, 100}) {
    SCOPED_TRACE("quality " + std::to_string(quality));
    const JpegFacts facts = InspectJpeg(EncodeToFile(picture, dir.File("q.jpg"), quality, false));
    ASSERT_EQ(facts.quantTables.size(), 2u);
    EXPECT_EQ(facts.quantTableOfComponent, (std::vector<int>{0, 1, 1}));
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(facts.quantTables[0][i], std::clamp((kLuminance[i] * scale + 50) / 100, 1, 255)) << i;
      EXPECT_EQ(facts.quantTables[1][i], std::clamp((kChrominance[i] * scale + 50) / 100, 1, 255)) << i;
    }
  }
}

TEST(JpegEncodeTest, ExtremeQualitiesGiveFlatTables) {
  TempDir dir;
  const TBitmap picture = Uniform(8, 8, 1, 2, 3);
  const struct {
    int quality;
    int entry;
  } cases[] = {{1, 255}, {100, 1}};
  for (const auto& c : cases) {
    const JpegFacts facts = InspectJpeg(EncodeToFile(picture, dir.File("q.jpg"), c.quality, false));
    for (const auto& table : facts.quantTables) {
      EXPECT_TRUE(std::all_of(table.begin(), table.end(), [&](int v) { return v == c.entry; }))
          << "quality " << c.quality;
    }
  }
}

// Byte for byte what the library makes of the same pixels handed over red
// first with the JPEG object's settings: the blue-first hand-over changes
// nothing, and no other setting slipped in.
TEST(JpegEncodeTest, OutputEqualsTheLibrarysEncodingOfRedFirstPixels) {
  TempDir dir;
  const TBitmap picture = DecodeFile(SampleFile(dir, SampleKind::Baseline));  // 227 wide: padded rows
  const RawImage rgb = ToRgb(picture);
  for (int quality : {1, 60, 100}) {
    for (bool progressive : {false, true}) {
      SCOPED_TRACE("quality " + std::to_string(quality) + (progressive ? " progressive" : " sequential"));
      EXPECT_TRUE(SameBytes(ReferenceEncode(rgb, quality, progressive),
                            EncodeToFile(picture, dir.File("out.jpg"), quality, progressive)));
    }
  }
}

// The encoder takes the qualities of libjpeg's scale, 1 to 100, and refuses
// any other before anything is written, where the library would quietly take
// 0 as 1 and 101 as 100. Held data goes as it is, whatever the quality.
TEST(JpegEncodeTest, QualityOutsideOneToHundredIsRefused) {
  TempDir dir;
  const TBitmap picture = Uniform(16, 16, 10, 20, 30);
  const std::string output = dir.File("q.jpg");
  TJPEGImage jpeg;
  for (int quality : {-1, 0, 101, 256}) {
    SCOPED_TRACE("quality " + std::to_string(quality));
    jpeg.JpegQuality = quality;
    jpeg.TakeBitmap(picture);
    EXPECT_THROW(jpeg.WriteJpegFile(output), std::out_of_range);
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_FALSE(jpeg.HasHeldData());
  }
  jpeg.JpegQuality = 100;
  jpeg.WriteJpegFile(output);
  EXPECT_TRUE(SameBytes(EncodeToFile(picture, dir.File("fresh.jpg"), 100, false), ReadBytes(output)));

  const std::string sample = SampleFile(dir, SampleKind::Baseline);
  jpeg.ReadJpegFile(sample);
  jpeg.JpegQuality = 0;
  jpeg.WriteJpegFile(output);
  EXPECT_TRUE(SameBytes(SampleJpeg(SampleKind::Baseline), ReadBytes(output)));
}

// Inserts segments after the SOI marker of a JPEG file.
std::vector<std::uint8_t> WithSegments(std::vector<std::uint8_t> jpeg) {
  auto segment = [](int marker, const std::string& payload) {
    std::vector<std::uint8_t> bytes = {0xFF, static_cast<std::uint8_t>(marker),
                                       static_cast<std::uint8_t>((payload.size() + 2) >> 8),
                                       static_cast<std::uint8_t>(payload.size() + 2)};
    for (const char ch : payload) bytes.push_back(static_cast<std::uint8_t>(ch));
    return bytes;
  };
  std::vector<std::uint8_t> extra;
  for (const auto& s : {segment(0xE1, std::string("Exif\0\0MM", 8)), segment(0xE2, "ICC_PROFILE"),
                        segment(0xFE, "a comment"), segment(0xED, "Photoshop 3.0")}) {
    extra.insert(extra.end(), s.begin(), s.end());
  }
  jpeg.insert(jpeg.begin() + 2, extra.begin(), extra.end());
  return jpeg;
}

TEST(JpegEncodeTest, OutputIsPlainJfifWithNothingOfTheInput) {
  TempDir dir;
  const auto input = WithSegments(SampleJpeg(SampleKind::Baseline));
  WriteBytes(dir.File("in.jpg"), input);
  ASSERT_EQ(InspectJpeg(input).savedMarkers.size(), 4u);

  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "sequential");
    TJPEGImage jpeg;
    jpeg.ReadJpegFile(dir.File("in.jpg"));
    TBitmap bitmap;
    jpeg.DecodeToBitmap(bitmap);
    jpeg.ProgressiveOutput = progressive;
    jpeg.TakeBitmap(bitmap);
    jpeg.WriteJpegFile(dir.File("out.jpg"));

    const JpegFacts facts = InspectJpeg(ReadBytes(dir.File("out.jpg")));
    EXPECT_EQ(facts.width, 227);
    EXPECT_EQ(facts.height, 149);
    EXPECT_EQ(facts.components, 3);
    EXPECT_EQ(facts.colorSpace, JCS_YCbCr);
    EXPECT_EQ(facts.sampling, (std::vector<std::array<int, 2>>{{2, 2}, {1, 1}, {1, 1}}));
    EXPECT_EQ(facts.progressive, progressive);
    EXPECT_EQ(facts.multipleScans, progressive);
    EXPECT_FALSE(facts.arithmetic);
    EXPECT_EQ(facts.restartInterval, 0u);
    EXPECT_TRUE(facts.jfif);
    EXPECT_EQ(facts.jfifMajor, 1);
    EXPECT_EQ(facts.jfifMinor, 1);
    EXPECT_EQ(facts.densityUnit, 0);
    EXPECT_EQ(facts.xDensity, 1);
    EXPECT_EQ(facts.yDensity, 1);
    EXPECT_FALSE(facts.adobe);
    EXPECT_TRUE(facts.savedMarkers.empty());
  }
}

// The program's order of calls on one object, file after file: each output is
// progressive exactly when its input had more than one scan, and shows the
// input's picture.
TEST(JpegEncodeTest, OutputIsProgressiveExactlyWhenTheInputHadMultipleScans) {
  TempDir dir;
  const struct {
    SampleKind kind;
    bool progressive;
  } sequence[] = {
      {SampleKind::Progressive, true}, {SampleKind::Baseline, false},    {SampleKind::SeparateScans, true},
      {SampleKind::Grayscale, false},  {SampleKind::Progressive, true},  {SampleKind::AdobeRgb, false},
  };
  TJPEGImage jpeg;
  TBitmap source;
  for (const auto& step : sequence) {
    SCOPED_TRACE(testsupport::SampleFileName(step.kind));
    jpeg.ReadJpegFile(SampleFile(dir, step.kind));
    jpeg.DecodeToBitmap(source);
    jpeg.JpegQuality = 95;
    jpeg.TakeBitmap(source);
    EXPECT_EQ(jpeg.ProgressiveOutput, step.progressive);
    jpeg.WriteJpegFile(dir.File("out.jpg"));

    const auto output = ReadBytes(dir.File("out.jpg"));
    const JpegFacts facts = InspectJpeg(output);
    EXPECT_EQ(facts.progressive, step.progressive);
    EXPECT_EQ(facts.components, 3);  // gray pictures too
    TBitmap expected = source;
    expected.SetPixelFormat(pf24bit);
    // About 0.5 off; 3.6 for the RGB file, whose full colour resolution the
    // 4:2:0 output gives up.
    EXPECT_LT(MeanAbsDiff(DecodeFile(dir.File("out.jpg")), ToRgb(expected)), 5.0);
  }
}

TEST(JpegEncodeTest, PicturesOfOneRowOrColumnRoundTrip) {
  TempDir dir;
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {5, 1}, {1, 5}, {300, 1}, {1, 300}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const TBitmap picture = Uniform(size.width, size.height, 40, 160, 220);
    EncodeToFile(picture, dir.File("thin.jpg"), 100, false);
    const TBitmap decoded = DecodeFile(dir.File("thin.jpg"));
    ASSERT_EQ(decoded.Width(), size.width);
    ASSERT_EQ(decoded.Height(), size.height);
    EXPECT_LT(MeanAbsDiff(decoded, ToRgb(picture)), 2.0);
  }
}

TEST(JpegEncodeTest, EmptyPictureGivesAZeroByteFile) {
  TempDir dir;
  const struct {
    const char* name;
    bool take;
    int width, height;
  } cases[] = {{"no picture", false, 0, 0}, {"0 wide", true, 0, 7}, {"0 high", true, 7, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.File("out.jpg"), {1, 2, 3});
    TJPEGImage jpeg;
    if (c.take) {
      TBitmap bitmap;
      bitmap.SetSize(c.width, c.height);
      jpeg.TakeBitmap(bitmap);
    }
    ASSERT_NO_THROW(jpeg.WriteJpegFile(dir.File("out.jpg")));
    EXPECT_TRUE(ReadBytes(dir.File("out.jpg")).empty());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.jpg"});
  }
}

TEST(JpegEncodeTest, ObjectKeepsItsOwnCopies) {
  TempDir dir;
  const std::string sample = SampleFile(dir, SampleKind::Baseline);
  const TBitmap picture = DecodeFile(sample);
  const auto expected = EncodeToFile(picture, dir.File("expected.jpg"), 60, false);

  // A change to the bitmap after TakeBitmap does not reach the output.
  TBitmap bitmap = picture;
  TJPEGImage jpeg;
  jpeg.JpegQuality = 60;
  jpeg.TakeBitmap(bitmap);
  bitmap.Fill(0, 0, 0);
  jpeg.WriteJpegFile(dir.File("taken.jpg"));
  EXPECT_TRUE(SameBytes(expected, ReadBytes(dir.File("taken.jpg"))));

  // Nor does a change to a decoded bitmap: the held file is written as read.
  TJPEGImage reader;
  reader.ReadJpegFile(sample);
  reader.DecodeToBitmap(bitmap);
  bitmap.Fill(0, 0, 0);
  reader.WriteJpegFile(dir.File("copy.jpg"));
  EXPECT_TRUE(SameBytes(SampleJpeg(SampleKind::Baseline), ReadBytes(dir.File("copy.jpg"))));
}

// Taking the picture by exchange writes what taking a copy writes; the
// bitmap is left with the memory held before, and a change to it does not
// reach the output.
TEST(JpegEncodeTest, TakingByExchangeWritesWhatTakingACopyWrites) {
  TempDir dir;
  const TBitmap picture = DecodeFile(SampleFile(dir, SampleKind::Baseline));
  const auto expected = EncodeToFile(picture, dir.File("expected.jpg"), 60, false);
  TJPEGImage jpeg;
  jpeg.JpegQuality = 60;
  jpeg.TakeBitmap(Uniform(8, 8, 1, 2, 3));  // the picture held before
  TBitmap bitmap = picture;
  jpeg.TakeBitmapByExchange(bitmap);
  EXPECT_EQ(bitmap.Width(), 8);
  bitmap.Fill(0, 0, 0);
  jpeg.WriteJpegFile(dir.File("taken.jpg"));
  EXPECT_TRUE(SameBytes(expected, ReadBytes(dir.File("taken.jpg"))));
}

// A batch runs every file through one object, which keeps its memory from
// file to file. Each file's output must be what a fresh object writes,
// whether the file or picture before it was larger, smaller or empty.
TEST(JpegEncodeTest, OneObjectWritesWhatFreshObjectsWrite) {
  TempDir dir;
  // A picture whose encoding is far larger than the small files'.
  TBitmap large;
  large.SetSize(640, 480);
  for (int y = 0; y < large.Height(); ++y) {
    std::uint8_t* pixel = large.ScanLine(y);
    for (int x = 0; x < large.Width() * 3; ++x) pixel[x] = static_cast<std::uint8_t>((x * 7919 + y * 104729) >> 3);
  }
  const TBitmap small = Uniform(40, 30, 200, 100, 50);
  const TBitmap gray = DecodeFile(SampleFile(dir, SampleKind::Grayscale));
  const TBitmap empty;

  TJPEGImage batch;
  int step = 0;
  const auto readAndCopy = [&](SampleKind kind) {
    const std::string name = testsupport::SampleFileName(kind);
    const std::string output = dir.File(std::to_string(++step) + ".jpg");
    batch.ReadJpegFile(SampleFile(dir, kind));
    TBitmap decoded;
    batch.DecodeToBitmap(decoded);
    const TBitmap fresh = DecodeFile(dir.File(name));
    EXPECT_EQ(decoded.PixelFormat(), fresh.PixelFormat()) << name;
    EXPECT_EQ(decoded.Palette(), fresh.Palette()) << name;
    EXPECT_TRUE(SamePixels(fresh, decoded)) << name;
    batch.WriteJpegFile(output);
    EXPECT_TRUE(SameBytes(SampleJpeg(kind), ReadBytes(output))) << name;
  };
  const auto encode = [&](const TBitmap& picture, int quality) {
    const std::string output = dir.File(std::to_string(++step) + ".jpg");
    batch.JpegQuality = quality;
    batch.ProgressiveOutput = false;
    batch.TakeBitmap(picture);
    batch.WriteJpegFile(output);
    EXPECT_TRUE(SameBytes(EncodeToFile(picture, dir.File("fresh.jpg"), quality, false), ReadBytes(output)))
        << "step " << step;
  };

  readAndCopy(SampleKind::Progressive);
  encode(large, 95);
  readAndCopy(SampleKind::Baseline);
  encode(small, 90);
  encode(large, 100);
  encode(empty, 90);
  readAndCopy(SampleKind::Grayscale);
  encode(gray, 75);
  encode(small, 50);

  // A failed read leaves nothing of the file before.
  EXPECT_THROW(batch.ReadJpegFile(dir.File("missing.jpg")), EFOpenError);
  EXPECT_FALSE(batch.HasHeldData());
  EXPECT_TRUE(batch.HeldData().empty());
}

TEST(JpegEncodeTest, OutputMayReplaceItsInput) {
  TempDir dir;
  const std::string path = dir.File("photo.jpg");
  WriteBytes(path, SampleJpeg(SampleKind::Baseline));
  TJPEGImage jpeg;
  jpeg.ReadJpegFile(path);
  TBitmap bitmap;
  jpeg.DecodeToBitmap(bitmap);
  const TBitmap smaller = Uniform(40, 30, 200, 100, 50);
  jpeg.TakeBitmap(smaller);
  jpeg.WriteJpegFile(path);

  const TBitmap written = DecodeFile(path);
  EXPECT_EQ(written.Width(), 40);
  EXPECT_EQ(written.Height(), 30);
  EXPECT_LT(MeanAbsDiff(written, ToRgb(smaller)), 2.0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"photo.jpg"});
}

// The write fails with the name of the file and the system's reason.
void ExpectCreateError(TJPEGImage& jpeg, const std::string& path, const std::string& reason) {
  try {
    jpeg.WriteJpegFile(path);
    ADD_FAILURE() << path << " was written";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(std::string(error.what()), "File " + path + " cannot be created: " + reason);
  }
}

TEST(JpegEncodeTest, OutputThatCannotBeCreatedFailsWithItsName) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  TJPEGImage jpeg;
  jpeg.TakeBitmap(Uniform(8, 8, 1, 2, 3));
  ExpectCreateError(jpeg, dir.File("missing/out.jpg"), "No such file or directory");
  ExpectCreateError(jpeg, dir.File("folder"), "Is a directory");  // the name is taken by a folder
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"folder"});
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("folder")));
}

// Runs `body` in a child process without the right to write where its
// permissions forbid it (root ignores them, so a root child becomes nobody).
// The child exits 0 when `body` returns normally.
template <typename Body>
void InUnprivilegedChild(Body body) {
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
          _exit(2);
        }
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(JpegEncodeTest, UnwritableFolderFailsAndLeavesNothingBehind) {
  TempDir dir;
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
  const std::string locked = dir.File("locked");
  std::filesystem::create_directory(locked);
  WriteBytes(locked + "/out.jpg", {1, 2, 3});
  std::filesystem::permissions(locked, std::filesystem::perms(0555));
  std::filesystem::permissions(locked + "/out.jpg", std::filesystem::perms(0666));

  InUnprivilegedChild([&] {
    TJPEGImage jpeg;
    jpeg.TakeBitmap(Uniform(8, 8, 1, 2, 3));
    ExpectCreateError(jpeg, locked + "/new.jpg", "Permission denied");
    ExpectCreateError(jpeg, locked + "/out.jpg", "Permission denied");  // writable itself, in a locked folder
  });
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(locked)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"out.jpg"});
  EXPECT_EQ(ReadBytes(locked + "/out.jpg"), (std::vector<std::uint8_t>{1, 2, 3}));
}

// Reads, decodes and rewrites the file at quality 100 with files limited to
// 4000 bytes (far less than the output); exits 0 when that fails as it should.
void RewriteUnderSizeLimit(const std::string& path) {
  signal(SIGXFSZ, SIG_IGN);  // a write past the limit returns an error instead
  const rlimit limit{4000, 4000};
  setrlimit(RLIMIT_FSIZE, &limit);
  TJPEGImage jpeg;
  jpeg.ReadJpegFile(path);
  TBitmap bitmap;
  jpeg.DecodeToBitmap(bitmap);
  jpeg.JpegQuality = 100;
  jpeg.TakeBitmap(bitmap);
  ExpectCreateError(jpeg, path, "File too large");
  _exit(::testing::Test::HasFailure() ? 1 : 0);
}

// A full disk, played by a file size limit: the write comes up short, and the
// input that the output was to replace stays as it was.
TEST(JpegEncodeTest, ShortWriteFailsAndKeepsTheFileItWouldReplace) {
  TempDir dir;
  const std::string path = dir.File("photo.jpg");
  const auto& original = SampleJpeg(SampleKind::Baseline);
  WriteBytes(path, original);

  EXPECT_EXIT(RewriteUnderSizeLimit(path), ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(SameBytes(original, ReadBytes(path)));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"photo.jpg"});
}

}  // namespace

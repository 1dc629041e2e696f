// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The resample job over real files: through a batch, the overwrite question
// and the progress steps; on its own, the steps it takes on every path, the mended cases (grayscale with the plane-mapped
// stretcher, a side rounded to 0, no chosen filter or side).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Differences.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "CoreTestSupport.h"
#include "app/batch/BatchDriver.h"
#include "app/jobs/ResampleJob.h"
#include "image/Errors.h"
#include "image/JpegImage.h"
#include "resample/Kernels.h"
#include "resample/LinearLightStretch.h"

namespace {

using jpegtest::InspectJpeg;
using jpegtest::ReadBytes;
using testsupport::RawImage;
using testsupport::SameBytes;
using testsupport::SampleKind;
using Names = std::vector<std::string>;

class ResampleJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Choices.Size = 60;
    host.Choices.Quality = 75;
  }

  // A sample file in the scratch directory.
  std::string Sample(SampleKind kind, const std::string& name) {
    jpegtest::WriteBytes(dir.Path(name), testsupport::SampleJpeg(kind));
    return dir.Path(name);
  }

  // The resample job on its own, with the order a batch would make of
  // `name` under the host's choices; the steps it took are kept, and the
  // warnings of every file.
  TFileResult Process(const std::string& name) {
    TFileWork work;
    TFileResult result = ProcessResampleFile(state, FileOrderOf(name, host.Choices), work);
    steps = work.Steps();
    warnings.insert(warnings.end(), result.Warnings.begin(), result.Warnings.end());
    return result;
  }
  // Files that are to be written, one after another.
  void RunBatch(ResizeFilter filter, const Names& names) {
    PrepareResampleBatch(state, filter);
    for (const std::string& name : names) {
      const TFileResult result = Process(name);
      EXPECT_EQ(result.End, JobEnd::Written) << name << ": " << result.Failure;
    }
  }
  // The files as a batch runs them with this job: the overwrite question,
  // the progress steps; the answer kept in `overwriteConfirmed`.
  BatchOutcome RunThroughBatch(ResizeFilter filter, const Names& names) {
    PrepareResampleBatch(state, filter);
    const auto job = [this](const TFileOrder& order, TFileWork& work) {
      return ProcessResampleFile(state, order, work);
    };
    return BatchDriver(host, JobsRunning(job), &overwriteConfirmed).Run(names, ErrorPolicy::StopAtError);
  }

  jpegtest::JpegFacts Facts(const std::string& name) { return InspectJpeg(ReadBytes(dir.Path(name))); }

  TempDir dir;
  WorkingState state;
  FakeHost host;
  int steps = 0;  // of the last file on its own
  std::vector<std::string> warnings;
  bool overwriteConfirmed = false;
};

TEST_F(ResampleJobTest, YesIsAskedOnceAndLetsOutputsReplaceTheirOwnInputs) {
  const std::string a = Sample(SampleKind::Baseline, "a.jpg");
  const std::string b = Sample(SampleKind::Restart422, "b.JPG");
  host.Choices.Addition = "";
  host.OverwriteAnswer = true;

  EXPECT_TRUE(RunThroughBatch(ResizeFilter::Sharp, {a, b}).Failures.empty());
  EXPECT_EQ(host.Questions, 1);
  EXPECT_TRUE(overwriteConfirmed);
  EXPECT_TRUE(host.Additions.empty());
  // Each input was replaced by a complete new picture under its own name,
  // letter case and all; b.JPG did not give a b.jpg beside it.
  EXPECT_EQ(Facts("a.jpg").width, 60);
  EXPECT_EQ(Facts("b.JPG").width, 60);
  EXPECT_EQ(dir.Entries(), (Names{"a.jpg", "b.JPG"}));  // no temporary file left

  // The confirmation holds for later batches.
  EXPECT_TRUE(RunThroughBatch(ResizeFilter::Sharp, {b}).Failures.empty());
  EXPECT_EQ(host.Questions, 1);
}

TEST_F(ResampleJobTest, NoPutsAnUnderscoreInFrontForTheRestOfTheRun) {
  const std::string a = Sample(SampleKind::Baseline, "a.jpg");
  const std::string b = Sample(SampleKind::Progressive, "b.jpg");
  const auto aBytes = ReadBytes(a);
  host.Choices.Addition = "";
  host.OverwriteAnswer = false;

  EXPECT_TRUE(RunThroughBatch(ResizeFilter::Normal, {a, b}).Failures.empty());
  EXPECT_EQ(host.Questions, 1);
  EXPECT_FALSE(overwriteConfirmed);
  EXPECT_EQ(host.Additions, (Names{"_"}));
  EXPECT_TRUE(SameBytes(aBytes, ReadBytes(a)));
  EXPECT_EQ(dir.Entries(), (Names{"_a.jpg", "_b.jpg", "a.jpg", "b.jpg"}));
  EXPECT_EQ(host.Steps, 6);
}

// The job takes its steps as it goes; the batch counts the file's full
// share once it is done, failed or not.
TEST_F(ResampleJobTest, SavingThatFailsStillCountsAllThreeSteps) {
  const std::string a = Sample(SampleKind::Baseline, "a.jpg");
  std::filesystem::create_directory(dir.Path("# a.jpg"));  // the output name is taken by a folder
  host.Choices.Addition = "# ";
  PrepareResampleBatch(state, ResizeFilter::Sharp);
  const TFileResult alone = Process(a);
  EXPECT_EQ(alone.End, JobEnd::Failed);
  EXPECT_FALSE(alone.Failure.empty());
  EXPECT_EQ(steps, 0) << "the name in the way is seen before the work";
  const BatchOutcome outcome = RunThroughBatch(ResizeFilter::Sharp, {a});
  EXPECT_EQ(outcome.Failures.size(), 1u);
  EXPECT_EQ(host.PositionsSeen, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("# a.jpg")));
  EXPECT_EQ(dir.Entries(), (Names{"# a.jpg", "a.jpg"}));
}

// In a child process limited to 1 GB: runs the job and prints its failure;
// exits 0 for a failure.
[[noreturn]] void ProcessWithOneGigabyte(WorkingState& state, const TFileOrder& order) {
  const rlim_t oneGigabyte = rlim_t{1} << 30;
  const rlimit limit{oneGigabyte, oneGigabyte};
  setrlimit(RLIMIT_AS, &limit);
  TFileWork work;
  const TFileResult result = ProcessResampleFile(state, order, work);
  if (result.End == JobEnd::Failed) {
    std::fputs(result.Failure.c_str(), stderr);
    _exit(0);
  }
  _exit(2);
}

// Memory that runs out while resizing is told in words, with the size of the
// picture that could not be made (here a 10 × 60 input asked for a 10000
// pixels wide output, 1.8 GB, within JPEG's sides and a pixel limit raised
// to JPEG's largest, in a process limited to 1 GB).
TEST_F(ResampleJobTest, MemoryRunningOutIsToldWithThePicturesSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own reservations exceed any memory limit";
#endif
  jpegtest::WriteBytes(dir.Path("tall.jpg"), hostile::PhotoLike({.width = 10, .height = 60}));
  host.Choices.ResizeTo = ResizeSide::Width;
  host.Choices.Size = 10000;
  host.Choices.MaxPixels = std::uint64_t{65500} * 65500;
  PrepareResampleBatch(state, ResizeFilter::Sharp);
  EXPECT_EXIT(ProcessWithOneGigabyte(state, FileOrderOf(dir.Path("tall.jpg"), host.Choices)), testing::ExitedWithCode(0),
              "^not enough memory for a 10000 × 60000 picture$");
  EXPECT_EQ(dir.Entries(), (Names{"tall.jpg"}));
}

TEST_F(ResampleJobTest, AFailedDecodeTakesNoStep) {
  WriteAll(dir.Path("notes.jpg"), "not a picture");
  PrepareResampleBatch(state, ResizeFilter::Sharp);
  EXPECT_EQ(Process(dir.Path("notes.jpg")).End, JobEnd::Failed);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(dir.Entries(), (Names{"notes.jpg"}));
}

TEST_F(ResampleJobTest, AFailedStretchTakesOneStepAndSavesNothing) {
  for (ResizeFilter filter : {ResizeFilter::Sharp, ResizeFilter::VerySharp}) {
    SCOPED_TRACE(static_cast<int>(filter));
    // TargetBitmap still holds an earlier picture, which must not be saved.
    state.TargetBitmap.SetSize(60, 39);
    state.TargetBitmap.Fill(1, 2, 3);
    // A source without rows: the filtered stretch raises "Source bitmap too
    // small", the plane-mapped stretcher refuses the plane.
    state.SourceBitmap.SetSize(5, 0);
    PrepareResampleBatch(state, filter);
    TFileWork work;
    EXPECT_THROW(ResampleAndSave(state, FileOrderOf(dir.Path("a.jpg"), host.Choices), work), std::exception);
    EXPECT_EQ(work.Steps(), 1);
    EXPECT_TRUE(dir.Entries().empty());
  }
}

// A gray photo stays gray with every filter: decoded at its 256 levels,
// resized, written with one component. A flat gray keeps its exact level,
// reduced and enlarged; with --legacy-weights it goes the way of earlier
// versions, through the dithering quantizer and out in colour.
TEST_F(ResampleJobTest, GrayscaleInputStaysGrayWithEveryFilter) {
  RawImage flat;
  flat.width = 90;
  flat.height = 50;
  flat.components = 1;
  flat.pixels.assign(90 * 50, 121);
  const std::string input = dir.Path("gray.jpg");
  jpegtest::WriteBytes(input, jpegtest::EncodeRaw(flat, JCS_GRAYSCALE, JCS_GRAYSCALE, false));
  const char* prefixes[] = {"sharp ", "normal ", "fast "};
  for (const bool legacy : {false, true}) {
    for (const int size : {60, 200}) {
      for (ResizeFilter filter : {ResizeFilter::Sharp, ResizeFilter::Normal, ResizeFilter::VerySharp}) {
        const char* prefix = prefixes[static_cast<int>(filter)];
        SCOPED_TRACE(testing::Message() << prefix << size << (legacy ? ", legacy" : ""));
        host.Choices.Addition = prefix;
        host.Choices.Size = size;
        host.Choices.LegacyWeights = legacy;
        RunBatch(filter, {input});
        const std::vector<std::uint8_t> output = ReadBytes(dir.Path(std::string(prefix) + "gray.jpg"));
        EXPECT_EQ(InspectJpeg(output).components, legacy ? 3 : 1);
        const RawImage decoded = jpegtest::ReferenceDecode(output, JDCT_FLOAT, false, false);
        EXPECT_EQ(decoded.width, size);
        int lowest = 255, highest = 0;
        for (const std::uint8_t value : decoded.pixels) {
          lowest = std::min<int>(lowest, value);
          highest = std::max<int>(highest, value);
        }
        if (legacy) {
          EXPECT_LT(lowest, highest);  // the quantizer has no 121: dithered 120 and 122
        } else {
          EXPECT_EQ(lowest, 121);
          EXPECT_EQ(highest, 121);
        }
      }
    }
  }
}

// A photo-like gray picture: the output is the library's 256-level decode,
// resized with three equal bytes and encoded as one gray component.
TEST_F(ResampleJobTest, GrayscaleOutputIsTheResizeOfEveryLevel) {
  const std::string gray = Sample(SampleKind::Grayscale, "gray.jpg");
  host.Choices.Addition = "# ";
  const std::pair<ResizeFilter, FilterKernel> filters[] = {
      {ResizeFilter::Sharp, Lanczos3Kernel}, {ResizeFilter::Normal, MitchellKernel}, {ResizeFilter::VerySharp, nullptr}};
  for (const auto& [filter, kernel] : filters) {
    SCOPED_TRACE(static_cast<int>(filter));
    RunBatch(filter, {gray});
    const std::vector<std::uint8_t> expected = jpegtest::ReferenceOutput(
        ReadBytes(gray), /*quantizeGray=*/false, {kernel, WeightNorm::DividedBySum, 60, 39},
        {.quality = 75, .optimize = true, .gray = true});
    EXPECT_TRUE(SameBytes(expected, ReadBytes(dir.Path("# gray.jpg"))));
  }
}

// The quality choice reaches the encoder as the quality of libjpeg's scale:
// 0 as 1, the ends and the rest as they are.
TEST_F(ResampleJobTest, QualityChoiceIsEncodedWithZeroAsOne) {
  const std::string input = Sample(SampleKind::Baseline, "in.jpg");
  host.Choices.Addition = "# ";
  const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {100, 100}};
  for (const auto& [choice, quality] : cases) {
    SCOPED_TRACE("quality " + std::to_string(choice));
    host.Choices.Quality = choice;
    RunBatch(ResizeFilter::Sharp, {input});
    const std::vector<std::uint8_t> expected = jpegtest::ReferenceOutput(
        ReadBytes(input), /*quantizeGray=*/false, {Lanczos3Kernel, WeightNorm::DividedBySum, 60, 39},
        {.quality = quality, .optimize = true});
    EXPECT_TRUE(SameBytes(expected, ReadBytes(dir.Path("# in.jpg"))));
  }
}

// With --legacy-weights --no-optimize a file comes out as earlier versions
// wrote it: the library's decode (grays through the quantizer), the
// filter's weights as computed, the library's encode with the standard
// tables.
TEST_F(ResampleJobTest, LegacyWeightsWriteTheBytesOfEarlierVersions) {
  host.Choices.Addition = "# ";
  host.Choices.LegacyWeights = true;
  host.Choices.Optimize = false;
  const std::pair<ResizeFilter, FilterKernel> filters[] = {
      {ResizeFilter::Sharp, Lanczos3Kernel}, {ResizeFilter::Normal, MitchellKernel}, {ResizeFilter::VerySharp, nullptr}};
  for (SampleKind kind : {SampleKind::Baseline, SampleKind::Progressive, SampleKind::Grayscale}) {
    const std::string input = Sample(kind, "in.jpg");
    for (const auto& [filter, kernel] : filters) {
      SCOPED_TRACE(testing::Message() << testsupport::SampleFileName(kind) << ", filter " << static_cast<int>(filter));
      RunBatch(filter, {input});
      const std::vector<std::uint8_t> expected = jpegtest::ReferenceOutput(
          ReadBytes(input), /*quantizeGray=*/true, {kernel, WeightNorm::AsComputed, 60, 39},
          {.quality = 75, .progressive = kind == SampleKind::Progressive});
      EXPECT_TRUE(SameBytes(expected, ReadBytes(dir.Path("# in.jpg"))));
    }
  }
}

TEST_F(ResampleJobTest, ProgressiveOutputAsTheInputAlwaysOrNever) {
  const std::string progressive = Sample(SampleKind::Progressive, "p.jpg");
  const std::string baseline = Sample(SampleKind::Baseline, "s.jpg");
  host.Choices.Addition = "# ";
  RunBatch(ResizeFilter::Sharp, {progressive, baseline});
  EXPECT_TRUE(Facts("# p.jpg").progressive);
  EXPECT_FALSE(Facts("# s.jpg").progressive);

  host.Choices.Progressive = Progression::Always;
  RunBatch(ResizeFilter::Sharp, {progressive, baseline});
  EXPECT_TRUE(Facts("# p.jpg").progressive);
  EXPECT_TRUE(Facts("# s.jpg").progressive);

  host.Choices.Progressive = Progression::Never;
  RunBatch(ResizeFilter::Sharp, {progressive, baseline});
  EXPECT_FALSE(Facts("# p.jpg").progressive);
  EXPECT_FALSE(Facts("# s.jpg").progressive);
}

// Optimized Huffman tables and progressive coding are lossless: the decoded
// pixels are those of the file with the standard tables, the file smaller.
// 4:4:4 keeps colour at every pixel.
TEST_F(ResampleJobTest, SmallerFilesDecodeToTheSamePixels) {
  host.Choices.Addition = "# ";
  for (SampleKind kind : {SampleKind::Baseline, SampleKind::Grayscale}) {
    for (ChromaSubsampling subsampling : {ChromaSubsampling::Half, ChromaSubsampling::Full}) {
      SCOPED_TRACE(testing::Message() << testsupport::SampleFileName(kind) << ", subsampling "
                                      << static_cast<int>(subsampling));
      const std::string input = Sample(kind, "in.jpg");
      host.Choices.Subsampling = subsampling;
      host.Choices.Optimize = false;
      host.Choices.Progressive = Progression::AsInput;
      RunBatch(ResizeFilter::Sharp, {input});
      const std::vector<std::uint8_t> standard = ReadBytes(dir.Path("# in.jpg"));
      const jpegtest::JpegFacts facts = InspectJpeg(standard);
      if (kind == SampleKind::Baseline) {
        const int luma = subsampling == ChromaSubsampling::Full ? 1 : 2;
        EXPECT_EQ(facts.sampling, (std::vector<std::array<int, 2>>{{luma, luma}, {1, 1}, {1, 1}}));
      }
      const RawImage pixels = jpegtest::ReferenceDecode(standard, JDCT_ISLOW, false, false);
      for (Progression progression : {Progression::Never, Progression::Always}) {
        host.Choices.Optimize = true;
        host.Choices.Progressive = progression;
        RunBatch(ResizeFilter::Sharp, {input});
        const std::vector<std::uint8_t> smaller = ReadBytes(dir.Path("# in.jpg"));
        EXPECT_LT(smaller.size(), standard.size());
        EXPECT_EQ(jpegtest::ReferenceDecode(smaller, JDCT_ISLOW, false, false).pixels, pixels.pixels);
      }
    }
  }
}

// "auto" keeps colour at every pixel from quality 90 on, and at 4:2:0
// below; a gray output has no chroma to sample either way.
TEST_F(ResampleJobTest, AutoSubsamplingFollowsTheQuality) {
  const std::string input = Sample(SampleKind::Baseline, "in.jpg");
  host.Choices.Subsampling = ChromaSubsampling::Auto;
  const struct {
    int quality;
    int luma;
  } cases[] = {{60, 2}, {89, 2}, {90, 1}, {100, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quality);
    host.Choices.Quality = c.quality;
    RunBatch(ResizeFilter::Sharp, {input});
    EXPECT_EQ(Facts("# in.jpg").sampling, (std::vector<std::array<int, 2>>{{c.luma, c.luma}, {1, 1}, {1, 1}}));
  }
}

// "Fill box" writes the box exactly, from any shape of photo, odd sizes
// and one-pixel sides included, with every filter and in linear light; a
// flat photo stays flat.
TEST_F(ResampleJobTest, FillBoxWritesTheBoxExactlyAndAFlatPhotoStaysFlat) {
  RawImage flat{0, 0, 3, {}, {}};
  const struct {
    int width, height;   // the photo
    int boxWidth, boxHeight;
  } cases[] = {{227, 149, 60, 60}, {149, 227, 60, 60}, {227, 149, 61, 17}, {149, 227, 17, 61},
               {227, 149, 1, 1},   {227, 149, 1, 90},  {149, 227, 90, 1},  {227, 149, 300, 301}};
  host.Choices.ResizeTo = ResizeSide::Fill;
  for (const auto& c : cases) {
    flat = {c.width, c.height, 3, std::vector<std::uint8_t>(static_cast<std::size_t>(c.width) * c.height * 3), {}};
    for (std::size_t i = 0; i < flat.pixels.size(); ++i) flat.pixels[i] = i % 3 == 0 ? 200 : i % 3 == 1 ? 90 : 30;
    jpegtest::WriteBytes(dir.Path("flat.jpg"), jpegtest::ReferenceEncode(flat, {.quality = 95, .fullChroma = true}));
    const RawImage decodedFlat =
        jpegtest::ReferenceDecode(jpegtest::ReadBytes(dir.Path("flat.jpg")), JDCT_FLOAT, false, false);
    host.Choices.BoxWidth = c.boxWidth;
    host.Choices.BoxHeight = c.boxHeight;
    for (const FillAnchor anchor : {FillAnchor::Centre, FillAnchor::Bottom, FillAnchor::Right}) {
      host.Choices.Anchor = anchor;
      for (const bool linear : {false, true}) {
        host.Choices.LinearLight = linear;
        for (const ResizeFilter filter : {ResizeFilter::Sharp, ResizeFilter::Normal, ResizeFilter::VerySharp}) {
          SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " to " << c.boxWidth << " x "
                                          << c.boxHeight << ", anchor " << static_cast<int>(anchor) << ", filter "
                                          << static_cast<int>(filter) << (linear ? ", linear" : ""));
          RunBatch(filter, {dir.Path("flat.jpg")});
          const std::vector<std::uint8_t> output = ReadBytes(dir.Path("# flat.jpg"));
          const jpegtest::JpegFacts facts = InspectJpeg(output);
          ASSERT_EQ(facts.width, c.boxWidth);
          ASSERT_EQ(facts.height, c.boxHeight);
          // The flat photo decodes to one colour; the output's pixels hold
          // it, as the encoder writes it.
          TBitmap flatTarget;
          flatTarget.SetSize(c.boxWidth, c.boxHeight);
          flatTarget.Fill(decodedFlat.pixels[2], decodedFlat.pixels[1], decodedFlat.pixels[0]);
          const std::vector<std::uint8_t> flatOutput =
              jpegtest::ReferenceEncode(jpegtest::ToRgb(flatTarget), {.quality = 75, .optimize = true});
          const RawImage expected = jpegtest::ReferenceDecode(flatOutput, JDCT_ISLOW, false, false);
          EXPECT_EQ(jpegtest::ReferenceDecode(output, JDCT_ISLOW, false, false).pixels, expected.pixels);
        }
      }
    }
  }
}

TEST_F(ResampleJobTest, ASideRoundedToNothingBecomesOnePixel) {
  // 10000 × 5 to a longest side of 600: 600 × 0.3 rounds to 0.
  TBitmap strip;
  strip.SetSize(10000, 5);
  strip.Fill(200, 100, 50);
  TJPEGImage writer;
  writer.JpegQuality = 90;
  writer.TakeBitmap(strip);
  writer.WriteJpegFile(dir.Path("strip.jpg"));

  host.Choices.Size = 600;
  RunBatch(ResizeFilter::Sharp, {dir.Path("strip.jpg")});
  const auto facts = Facts("# strip.jpg");
  EXPECT_EQ(facts.width, 600);
  EXPECT_EQ(facts.height, 1);
}

TEST_F(ResampleJobTest, NoChosenFilterOrSideRefusesBeforeTouchingAnything) {
  const std::string a = Sample(SampleKind::Baseline, "a.jpg");
  PrepareResampleBatch(state, ResizeFilter::None);  // a fresh state: no kernel was ever chosen
  TFileResult result = Process(a);
  EXPECT_EQ(result.End, JobEnd::Failed) << "ran without a filter";
  EXPECT_NE(result.Failure.find("Filter box"), std::string::npos) << result.Failure;

  PrepareResampleBatch(state, ResizeFilter::Sharp);
  host.Choices.ResizeTo = ResizeSide::None;
  result = Process(a);
  EXPECT_EQ(result.End, JobEnd::Failed) << "ran without a side";
  EXPECT_NE(result.Failure.find("\"Resize to\""), std::string::npos) << result.Failure;
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(dir.Entries(), (Names{"a.jpg"}));

  // A kernel chosen by an earlier batch stays when the box has no choice.
  host.Choices.ResizeTo = ResizeSide::LongestSide;
  PrepareResampleBatch(state, ResizeFilter::None);
  EXPECT_EQ(Process(a).End, JobEnd::Written);
  EXPECT_EQ(Facts("# a.jpg").width, 60);
}

// The job decodes and resizes in one go; decoding the whole picture first
// and then ResampleAndSave writes the same files, for every filter, smaller
// and larger, on one thread and on two.
TEST_F(ResampleJobTest, DecodingWhileResizingWritesTheFilesOfTheWholeDecode) {
  host.Choices.Addition = "# ";
  for (SampleKind kind : {SampleKind::Baseline, SampleKind::Progressive, SampleKind::Grayscale, SampleKind::Ycck}) {
    const std::string input = Sample(kind, "in.jpg");
    for (ResizeFilter filter : {ResizeFilter::Sharp, ResizeFilter::Normal, ResizeFilter::VerySharp}) {
      for (int size : {60, 400}) {
        for (int threads : {1, 2}) {
          SCOPED_TRACE(testing::Message() << testsupport::SampleFileName(kind) << ", filter " << static_cast<int>(filter) << ", size "
                                          << size << ", " << threads << " threads");
          host.Choices.Size = size;
          state.ResizeThreads = threads;
          PrepareResampleBatch(state, filter);
          // Nothing of the file before may stand in for a row left out.
          state.TargetBitmap.Fill(1, 2, 3);
          state.ResizeScratch.Stretch.Work.Fill(4, 5, 6);
          for (TWorkRows& rows : state.ResizeScratch.Stretch.LaneRows) rows.Fill(4);
          state.ResizeScratch.Stretch.SeamRows.Fill(4);
          ASSERT_EQ(Process(input).End, JobEnd::Written);
          const auto streamed = ReadBytes(dir.Path("# in.jpg"));
          state.JpegImage.ReadJpegFile(input);
          state.JpegImage.DecodeToBitmap(state.SourceBitmap);
          TFileWork work;
          EXPECT_TRUE(ResampleAndSave(state, FileOrderOf(input, host.Choices), work).empty());
          EXPECT_TRUE(SameBytes(ReadBytes(dir.Path("# in.jpg")), streamed));
        }
      }
    }
  }
  EXPECT_TRUE(warnings.empty());
}

// In linear light: with either filter the bytes of the library's decode
// resized by LinearLightStretch with that filter's kernel, other bytes than
// in sRGB values; the nearest-pixel stretch is the same either way.
TEST_F(ResampleJobTest, LinearLightResizesWithTheFiltersKernel) {
  const std::string input = Sample(SampleKind::Baseline, "in.jpg");
  // The output made by hand below uses the standard Huffman tables.
  host.Choices.Optimize = false;
  const struct {
    ResizeFilter filter;
    FilterKernel kernel;
  } filters[] = {{ResizeFilter::Sharp, Lanczos3Kernel}, {ResizeFilter::Normal, MitchellKernel}};
  for (const auto& f : filters) {
    SCOPED_TRACE(static_cast<int>(f.filter));
    host.Choices.LinearLight = false;
    RunBatch(f.filter, {input});
    const auto gamma = ReadBytes(dir.Path("# in.jpg"));
    host.Choices.LinearLight = true;
    RunBatch(f.filter, {input});
    const auto linear = ReadBytes(dir.Path("# in.jpg"));
    EXPECT_FALSE(SameBytes(gamma, linear));

    TJPEGImage image;
    image.ReadJpegFile(input);
    TBitmap source, target;
    image.DecodeToBitmap(source);
    const jpegtest::JpegFacts facts = InspectJpeg(linear);
    target.SetSize(facts.width, facts.height);
    LinearLightStretch(source, target, f.kernel, 3.0f);
    TJPEGImage encoder;
    encoder.JpegQuality = host.Choices.Quality;
    encoder.TakeBitmap(target);
    encoder.WriteJpegFile(dir.Path("expected.jpg"));
    EXPECT_TRUE(SameBytes(ReadBytes(dir.Path("expected.jpg")), linear));
  }
  host.Choices.LinearLight = false;
  RunBatch(ResizeFilter::VerySharp, {input});
  const auto nearest = ReadBytes(dir.Path("# in.jpg"));
  host.Choices.LinearLight = true;
  RunBatch(ResizeFilter::VerySharp, {input});
  EXPECT_TRUE(SameBytes(nearest, ReadBytes(dir.Path("# in.jpg"))));
}

}  // namespace

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// "At most N KB" on both pages, read back from the files written: each
// output is the file the page writes without a limit at the highest
// quality whose whole file fits (the next quality up does not), with its
// photo information, profile and progressive coding counted; a file above
// the limit even at quality 1 is written at quality 1 with a warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraJpeg.h"
#include "CoreTestSupport.h"
#include "Differences.h"
#include "JpegTestTools.h"
#include "app/batch/FileOrder.h"
#include "app/jobs/DefaultJobs.h"
#include "app/jobs/ResampleJob.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::SameBytes;

class FileSizeLimitTest : public testing::TestWithParam<Page> {
 protected:
  void SetUp() override {
    choices.ActivePage = GetParam();
    choices.Size = 960;
    choices.Scale = ScaleRatio::Half;
    choices.Quality = 85;
    state.DjpegPath = "/usr/bin/djpeg";
    state.CjpegPath = "/usr/bin/cjpeg";
    jpegtest::WriteBytes(dir.Path("photo.jpg"),
                         testsupport::CameraJpeg(testsupport::PhotoLike(1920, 1440, 3), {.Xmp = true, .Iptc = true}));
  }

  // The page's output of the photo with the choices; its result in `result`.
  Bytes Output() {
    if (GetParam() == Page::Resample) PrepareResampleBatch(state, choices.Filter);
    TFileWork work;
    result = RunJobOfPage(state, FileOrderOf(dir.Path("photo.jpg"), choices), work);
    EXPECT_EQ(result.End, JobEnd::Written) << result.Failure;
    return jpegtest::ReadBytes(dir.Path("# photo.jpg"));
  }

  // The output without a limit at `quality`.
  Bytes Unlimited(int quality) {
    const Choices limited = choices;
    choices.LimitFileSize = false;
    choices.Quality = quality;
    Bytes bytes = Output();
    choices = limited;
    return bytes;
  }

  TempDir dir;
  WorkingState state;
  Choices choices;
  TFileResult result;
};

TEST_P(FileSizeLimitTest, TheHighestQualityWhoseWholeFileFits) {
  const struct {
    const char* name;
    bool metadata;
    Progression progressive;
    ChromaSubsampling subsampling;
  } cases[] = {
      {"baseline", false, Progression::Never, ChromaSubsampling::Half},
      {"with photo information", true, Progression::Never, ChromaSubsampling::Half},
      {"progressive", false, Progression::Always, ChromaSubsampling::Half},
      {"4:4:4 from 90", false, Progression::Never, ChromaSubsampling::Auto},
  };
  int checked = 0;
  for (const auto& c : cases) {
    choices.KeepMetadata = c.metadata;
    choices.Progressive = c.progressive;
    choices.Subsampling = c.subsampling;
    choices.Quality = 95;
    // Limits between the sizes at these qualities and the next ones up.
    for (const int answer : {40, 62, 70, 80, 92}) {
      SCOPED_TRACE(std::string(c.name) + ", answer " + std::to_string(answer));
      const Bytes expected = Unlimited(answer);
      const Bytes above = Unlimited(answer + 1);
      ASSERT_LT(expected.size(), above.size());
      choices.LimitFileSize = true;
      // The largest limit in KB below the size at the next quality up.
      choices.MaxFileSize = static_cast<int>((above.size() - 1) / 1000);
      if (choices.MaxFileSize * 1000u < expected.size() || choices.MaxFileSize * 1000u >= above.size())
        continue;  // the two sizes lie within one KB
      ++checked;
      const Bytes output = Output();
      EXPECT_TRUE(SameBytes(expected, output));
      EXPECT_EQ(result.Quality, answer);
      EXPECT_EQ(result.Warnings, std::vector<std::string>{});
      EXPECT_LE(output.size(), choices.MaxFileSize * 1000u);
      choices.LimitFileSize = false;
    }
  }
  EXPECT_GE(checked, 10);
}

// A file that fits at the quality chosen is the file without a limit; the
// limit never raises the quality.
TEST_P(FileSizeLimitTest, AFileThatFitsIsTheFileWithoutALimit) {
  choices.Quality = 60;
  const Bytes unlimited = Unlimited(60);
  choices.LimitFileSize = true;
  choices.MaxFileSize = 100000;
  EXPECT_TRUE(SameBytes(unlimited, Output()));
  EXPECT_EQ(result.Quality, 60);
}

TEST_P(FileSizeLimitTest, AboveTheLimitEvenAtQualityOneIsWrittenAtOneWithAWarning) {
  choices.KeepMetadata = true;
  const Bytes lowest = Unlimited(1);
  ASSERT_GT(lowest.size(), 1000u);
  choices.LimitFileSize = true;
  choices.MaxFileSize = 1;
  EXPECT_TRUE(SameBytes(lowest, Output()));
  const std::string kilobytes = std::to_string((lowest.size() + 999) / 1000);
  EXPECT_EQ(result.Quality, 1);
  EXPECT_EQ(result.Warnings, std::vector<std::string>{kilobytes + " KB at the lowest quality, above 1 KB"});
}

INSTANTIATE_TEST_SUITE_P(BothPages, FileSizeLimitTest, testing::Values(Page::Resample, Page::FixedRatio),
                         [](const testing::TestParamInfo<Page>& info) {
                           return info.param == Page::Resample ? "Resample" : "FixedRatio";
                         });

}  // namespace

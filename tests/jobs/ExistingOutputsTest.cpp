// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Files already where the outputs go: an output never replaces a file that
// this program did not write for its photo, unless the user agreed for the
// batch, asked once with how many and where. Once it replaced the originals
// in an output folder that held photos (`--prefix "" --output-dir in/sub
// in`), another card's DSC_0001.jpg, and a burst's IMG_..._1.jpg. Both
// pages, on one and two workers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "app/batch/BatchDriver.h"
#include "app/jobs/DefaultJobs.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class ExistingOutputsTest : public ::testing::TestWithParam<std::pair<Page, int>> {
 protected:
  ExistingOutputsTest() {
    setup_->DjpegPath = "/usr/bin/djpeg";
    setup_->CjpegPath = "/usr/bin/cjpeg";
    host.Choices.Size = 20;
    host.Choices.ActivePage = GetParam().first;
  }
  void SetUp() override {
    if (GetParam().first == Page::FixedRatio && !fs::exists(setup_->DjpegPath)) GTEST_SKIP() << "no djpeg";
  }

  std::string Photo(const std::string& name, int width = 40) {
    fs::create_directories(fs::path(dir.Path(name)).parent_path());
    jpegtest::WriteBytes(dir.Path(name), hostile::PhotoLike({.width = width, .height = 30}));
    return dir.Path(name);
  }

  BatchOutcome Run(const Names& names) {
    return BatchDriver(host, DefaultBatchJobs(setup_)).Run(names, ErrorPolicy::ContinueAfterError, GetParam().second);
  }

  static std::string InTheWay(const std::string& output) {
    return "its output " + output +
           " is already there, and this program did not write it for this photo: it is left as it is, and nothing "
           "was written";
  }

  TempDir dir;
  FakeHost host;

 private:
  std::shared_ptr<JobSetup> setup_ = std::make_shared<JobSetup>();
};

TEST_P(ExistingOutputsTest, AFileThisProgramDidNotWriteIsReplacedOnlyWithAYes) {
  Photo("in/a.jpg");
  Photo("in/b.jpg");
  const std::string original = Photo("in/sub/a.jpg", 80);  // an original in the output folder
  const std::string theirs = Photo("web/b.jpg", 60);       // another card's photo
  const std::string originalBytes = ReadAll(original), theirBytes = ReadAll(theirs);
  host.Choices.Addition = "";
  host.Choices.OutputFolder = dir.Path("in/sub");
  {
    const BatchOutcome outcome = Run({dir.Path("in")});
    EXPECT_EQ(host.ReplaceQuestions,
              Names{"1 files where the outputs go (in " + dir.Path("in/sub/") +
                    ") were not written by this program for these photos. Replace them?"});
    ASSERT_EQ(outcome.Failures.size(), 1u);
    EXPECT_EQ(outcome.Failures[0].FileName, dir.Path("in/a.jpg"));
    EXPECT_EQ(outcome.Failures[0].Message, InTheWay(dir.Path("in/sub/a.jpg")));
    EXPECT_EQ(ReadAll(original), originalBytes);
    EXPECT_EQ(outcome.Processed, 1);  // b.jpg, new
  }
  // Two folders: one question; Yes replaces them.
  host.ReplaceQuestions.clear();
  host.ReplaceAnswer = true;
  host.Choices.OutputFolder = dir.Path("web");
  fs::remove(dir.Path("in/sub/b.jpg"));
  Photo("card/a.jpg");
  Photo("web/a.jpg");
  const BatchOutcome outcome = Run({dir.Path("in/a.jpg"), dir.Path("in/b.jpg")});
  EXPECT_EQ(host.ReplaceQuestions.size(), 1u);
  EXPECT_TRUE(outcome.Failures.empty());
  EXPECT_NE(ReadAll(theirs), theirBytes);
}

// A name that merely carries the addition is a photo, not an earlier output:
// the burst's second photo stays.
TEST_P(ExistingOutputsTest, APhotoThatCarriesTheAdditionIsNeverReplaced) {
  const std::string first = Photo("burst/IMG_20240101_120000.jpg");
  const std::string second = Photo("burst/IMG_20240101_120000_1.jpg", 60);
  const std::string secondBytes = ReadAll(second);
  host.Choices.Addition = "_1";
  host.Choices.AdditionAt = AdditionPlace::End;
  const BatchOutcome outcome = Run({first});
  ASSERT_EQ(outcome.Failures.size(), 1u);
  EXPECT_EQ(outcome.Failures[0].Message, InTheWay(second));
  EXPECT_EQ(ReadAll(second), secondBytes);
}

// An earlier output of the same photo, known by its record, is replaced
// without a question; one whose content changed since is a photo.
TEST_P(ExistingOutputsTest, AnEarlierOutputOfTheSamePhotoIsReplacedWithoutAQuestion) {
  const std::string photo = Photo("p/a.jpg");
  EXPECT_TRUE(Run({photo}).Failures.empty());
  const std::string first = ReadAll(dir.Path("p/# a.jpg"));
  host.Choices.Quality = 95;
  EXPECT_TRUE(Run({photo}).Failures.empty());
  EXPECT_NE(ReadAll(dir.Path("p/# a.jpg")), first) << "the second run's output";
  EXPECT_TRUE(host.ReplaceQuestions.empty());
  WriteAll(dir.Path("p/# a.jpg"), "edited since");
  const BatchOutcome outcome = Run({photo});
  ASSERT_EQ(outcome.Failures.size(), 1u);
  EXPECT_EQ(ReadAll(dir.Path("p/# a.jpg")), "edited since");
}

INSTANTIATE_TEST_SUITE_P(PagesAndWorkers, ExistingOutputsTest,
                         ::testing::Values(std::pair{Page::Resample, 1}, std::pair{Page::Resample, 2},
                                           std::pair{Page::FixedRatio, 1}, std::pair{Page::FixedRatio, 2}),
                         [](const auto& info) {
                           return std::string(info.param.first == Page::Resample ? "Resample" : "Fixed") +
                                  std::to_string(info.param.second);
                         });

}  // namespace

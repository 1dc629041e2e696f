// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A folder walk as an attacker meets it: what the walk looked at is what is
// read and where outputs go, even when a subfolder is swapped for a link
// after the walk; an entry the walk cannot take fails with its reason; a
// folder named again is one folder once. Both pages, on one and two workers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "HostileJpeg.h"
#include "JpegTestTools.h"
#include "OtherPhotos.h"
#include "app/batch/BatchDriver.h"
#include "app/batch/FolderPhotos.h"
#include "app/jobs/DefaultJobs.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class WalkedFoldersTest : public ::testing::TestWithParam<std::pair<Page, int>> {
 protected:
  WalkedFoldersTest() {
    setup_->DjpegPath = "/usr/bin/djpeg";
    setup_->CjpegPath = "/usr/bin/cjpeg";
    host.Choices.Size = 20;
    host.Choices.ActivePage = GetParam().first;
  }
  void SetUp() override {
    if (GetParam().first == Page::FixedRatio && !fs::exists(setup_->DjpegPath)) GTEST_SKIP() << "no djpeg";
  }

  std::string Photo(const std::string& name) {
    fs::create_directories(fs::path(dir.Path(name)).parent_path());
    jpegtest::WriteBytes(dir.Path(name), hostile::PhotoLike({.width = 40, .height = 30}));
    return dir.Path(name);
  }

  BatchOutcome Run(const Names& names) {
    return BatchDriver(host, DefaultBatchJobs(setup_)).Run(names, ErrorPolicy::ContinueAfterError, GetParam().second);
  }

  // tree/sub becomes a link to outside/ (and the folder itself moved/) once
  // the walk is done, as the first file starts.
  void SwapSubfolderForALinkAfterTheWalk() {
    host.OnChoicesRead = [this, reads = 0](FakeHost&) mutable {
      // The first read is the batch's start, after the walk.
      if (++reads != 2) return;
      fs::rename(dir.Path("tree/sub"), dir.Path("moved"));
      fs::create_directory_symlink(dir.Path("outside"), dir.Path("tree/sub"));
    };
  }

  // Every file under the test's folder, relative to it.
  Names Files() const {
    Names names;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
      if ((!entry.is_directory() || entry.is_symlink()) && !IsOutputRecord(entry.path()))
        names.push_back("/" + entry.path().lexically_relative(dir.Path()).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  FakeHost host;

 private:
  std::shared_ptr<JobSetup> setup_ = std::make_shared<JobSetup>();
};

// The subfolder swapped for a link to a folder elsewhere between the walk
// and the file's start: nothing is read there and nothing written there.
TEST_P(WalkedFoldersTest, ASubfolderSwappedForALinkAfterTheWalkIsNotFollowed) {
  Photo("tree/sub/inside.jpg");
  Photo("outside/inside.jpg");
  SwapSubfolderForALinkAfterTheWalk();
  const BatchOutcome outcome = Run({dir.Path("tree")});
  ASSERT_EQ(outcome.Failures.size(), 1u);
  EXPECT_EQ(outcome.Failures[0].FileName, dir.Path("tree/sub/inside.jpg"));
  EXPECT_EQ(outcome.Failures[0].Message,
            "File " + dir.Path("tree/sub/inside.jpg") + " cannot be opened: Too many levels of symbolic links");
  EXPECT_EQ(Files(), (Names{"/moved/inside.jpg", "/outside/inside.jpg", "/tree/sub"}));
}

// The same for a photo of another kind, which its own reader reads through
// the same walked folders.
TEST_P(WalkedFoldersTest, AnOtherPhotoIsReadFromTheFolderTheWalkSawToo) {
  if (GetParam().first != Page::Resample) GTEST_SKIP() << "the Fixed Ratio page reads JPEG files only";
  const std::vector<std::uint8_t> png = otherphotos::EncodePng(otherphotos::PhotoSamples(40, 30, 3, 8));
  for (const char* name : {"tree/sub/scan.png", "outside/scan.png"}) {
    fs::create_directories(fs::path(dir.Path(name)).parent_path());
    jpegtest::WriteBytes(dir.Path(name), png);
  }
  SwapSubfolderForALinkAfterTheWalk();
  const BatchOutcome outcome = Run({dir.Path("tree")});
  ASSERT_EQ(outcome.Failures.size(), 1u);
  EXPECT_EQ(outcome.Failures[0].Message,
            "File " + dir.Path("tree/sub/scan.png") + " cannot be opened: Too many levels of symbolic links");
  EXPECT_EQ(Files(), (Names{"/moved/scan.png", "/outside/scan.png", "/tree/sub"}));
}

// A mirrored subfolder under the output folder that is a link: refused,
// named; the other photos are written.
TEST_P(WalkedFoldersTest, AMirroredSubfolderThatIsALinkIsRefused) {
  Photo("tree/a.jpg");
  Photo("tree/b/b.jpg");
  fs::create_directories(dir.Path("out"));
  fs::create_directories(dir.Path("elsewhere"));
  fs::create_directory_symlink("../elsewhere", dir.Path("out/b"));
  host.Choices.OutputFolder = dir.Path("out");
  const BatchOutcome outcome = Run({dir.Path("tree")});
  ASSERT_EQ(outcome.Failures.size(), 1u);
  EXPECT_EQ(outcome.Failures[0].Message, dir.Path("out/b") + " is a link: no output is written through it");
  EXPECT_EQ(Files(), (Names{"/out/# a.jpg", "/out/b", "/tree/a.jpg", "/tree/b/b.jpg"}));
  EXPECT_TRUE(fs::is_empty(dir.Path("elsewhere")));
}

// A subfolder made for outputs whose only photo failed goes again; one that
// was there before stays.
TEST_P(WalkedFoldersTest, AMirroredSubfolderLeftEmptyGoes) {
  Photo("tree/a.jpg");
  fs::create_directories(dir.Path("tree/bad/deeper"));
  fs::create_directories(dir.Path("tree/old"));
  WriteAll(dir.Path("tree/bad/deeper/broken.jpg"), "no photo");
  WriteAll(dir.Path("tree/old/broken.jpg"), "no photo");
  fs::create_directories(dir.Path("out/old"));
  host.Choices.OutputFolder = dir.Path("out");
  const BatchOutcome outcome = Run({dir.Path("tree")});
  EXPECT_EQ(outcome.Failures.size(), 2u);
  EXPECT_EQ(Files(), (Names{"/out/# a.jpg", "/tree/a.jpg", "/tree/bad/deeper/broken.jpg", "/tree/old/broken.jpg"}));
  EXPECT_TRUE(fs::is_directory(dir.Path("out/old")));
  EXPECT_FALSE(fs::exists(dir.Path("out/bad")));
}

// An entry that cannot be looked at, a folder that can be read but not
// searched and a tree deeper than the walk goes: each fails with its reason.
TEST_P(WalkedFoldersTest, EntriesTheWalkCannotTakeFailWithTheirReason) {
  Photo("tree/a.jpg");
  std::string deep = "tree/deep";
  for (int level = 0; level < kMaxFolderDepth; ++level) deep += "/d";
  Photo(deep + "/far.jpg");
  Photo("tree/deep/near.jpg");
  {
    const BatchOutcome outcome = Run({dir.Path("tree")});
    ASSERT_EQ(outcome.Failures.size(), 1u);
    EXPECT_EQ(outcome.Failures[0].FileName, dir.Path(deep));
    EXPECT_EQ(outcome.Failures[0].Message, "the folder lies more than " + std::to_string(kMaxFolderDepth) +
                                               " folders deep in a named one: not walked");
    EXPECT_EQ(outcome.Processed, 2);  // a.jpg, near.jpg
  }
  if (geteuid() == 0) GTEST_SKIP() << "root searches every folder";
  Photo("tree/locked/l.jpg");
  fs::permissions(dir.Path("tree/locked"), fs::perms::owner_read);
  const BatchOutcome outcome = Run({dir.Path("tree/locked"), dir.Path("tree/locked/l.jpg")});
  fs::permissions(dir.Path("tree/locked"), fs::perms::owner_all);
  ASSERT_EQ(outcome.Failures.size(), 2u);
  EXPECT_EQ(outcome.Failures[0].Message, "cannot read the folder: Permission denied");
  EXPECT_EQ(outcome.Failures[1].Message, "File " + dir.Path("tree/locked/l.jpg") + " cannot be opened: Permission denied");
}

// A folder named three times, and a photo in it named too: each photo is
// resized once, and each name given again is said once.
TEST_P(WalkedFoldersTest, AFolderNamedAgainIsOneFolderOnce) {
  Photo("tree/a.jpg");
  Photo("tree/sub/b.jpg");
  const BatchOutcome outcome = Run({dir.Path("tree"), dir.Path("tree/"), dir.Path("tree"), dir.Path("tree/sub"),
                                    dir.Path("tree/a.jpg"), dir.Path("tree/sub/../a.jpg")});
  EXPECT_TRUE(outcome.Failures.empty());
  EXPECT_EQ(outcome.Processed, 2);
  Names skipped;
  for (const std::string& line : host.Log)
    if (line.starts_with("skipped ")) skipped.push_back(line);
  EXPECT_EQ(skipped, (Names{"skipped " + dir.Path("tree/"), "skipped " + dir.Path("tree/sub"),
                            "skipped " + dir.Path("tree/a.jpg")}));
}

INSTANTIATE_TEST_SUITE_P(PagesAndWorkers, WalkedFoldersTest,
                         ::testing::Values(std::pair{Page::Resample, 1}, std::pair{Page::Resample, 2},
                                           std::pair{Page::FixedRatio, 1}, std::pair{Page::FixedRatio, 2}),
                         [](const auto& info) {
                           return std::string(info.param.first == Page::Resample ? "Resample" : "Fixed") +
                                  std::to_string(info.param.second);
                         });

}  // namespace

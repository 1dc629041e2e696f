// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "CoreTestSupport.h"
#include "WaitUntil.h"
#include "app/batch/BatchDriver.h"
#include "files/FileNames.h"

namespace {

TEST(IsPhotoName, LooksOnlyAtTheLastNameComponent) {
  const std::pair<const char*, bool> cases[] = {
      {"/p/a.jpg", true},
      {"/p/a.JPG", true},
      {"/p/a.Jpg", true},
      {"a.jpg", true},
      {"/p/x.y.jpg", true},
      {"/p/.jpg", true},
      {"/p/a.jpeg", true},
      {"/p/a.JPEG", true},
      {"/p/a.jPeG", true},
      {"/p/a.jpe", false},
      {"/p/a.jpegs", false},
      {"/p/a.jpeg.bak", false},
      {"/p/a.jpg.bak", false},
      {"/p/a", false},
      {"/Pics.jpg/e", false},
      {"/p/a.jpg/", false},
      {"/p/a.jp", false},
      {"/p/a.jpgx", false},
      {"", false},
      // "\" and ":" are ordinary characters of a file name here.
      {"/p/a\\b.jpg", true},
      {"/p/x.jpg\\e", false},
      {"/p/c:e.jpg", true},
      // The other photos, in any letter case.
      {"/p/IMG_0001.HEIC", true},
      {"/p/a.heif", true},
      {"/p/a.HiF", true},
      {"/p/a.avif", true},
      {"/p/a.PNG", true},
      {"/p/a.tif", true},
      {"/p/a.TIFF", true},
      {"/p/a.WebP", true},
      {"/p/a.gif", false},
      {"/p/a.heic.bak", false},
      {"/p/a.pn", false},
      {"/p/a.tiff2", false},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(IsPhotoName(name), expected) << name;
}

// Jobs that record their calls, each file under the page its choices name,
// and take the usual three steps.
struct RecordingJobs {
  std::vector<std::string> Resampled, Converted;
  std::vector<ResizeFilter> Filters;

  BatchJobs Jobs() {
    return JobsRunning(
        [this](const TFileOrder& order, TFileWork& work) {
          (order.FileChoices.ActivePage == Page::Resample ? Resampled : Converted).push_back(order.Input);
          for (int i = 0; i < 3; ++i) work.Step();
        },
        [this](const Choices& atStart) { Filters.push_back(atStart.Filter); });
  }
};

TEST(BatchDriver, DropOfTwoJpegsAndAText) {
  FakeHost host;
  host.Choices.Filter = ResizeFilter::VerySharp;
  RecordingJobs jobs;
  const auto outcome =
      BatchDriver(host, jobs.Jobs()).Run({"/p/a.jpg", "/p/notes.txt", "/p/b.JPG"}, ErrorPolicy::StopAtError);
  EXPECT_EQ(jobs.Filters, std::vector<ResizeFilter>{ResizeFilter::VerySharp});
  EXPECT_EQ(jobs.Resampled, (std::vector<std::string>{"/p/a.jpg", "/p/b.JPG"}));
  EXPECT_TRUE(jobs.Converted.empty());
  EXPECT_EQ(host.Progress.Maximum(), 9);
  EXPECT_EQ(host.PositionsSeen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "the text counts too";
  EXPECT_EQ(host.Progress.Position(), 0);
  EXPECT_EQ(host.BusyDepth, 0);
  EXPECT_EQ(outcome.Processed, 2);
  EXPECT_TRUE(outcome.Failures.empty());
}

// Photos of other kinds go to the Resample page; djpeg reads JPEG only, so
// the Fixed Ratio page skips them with that reason, counted.
TEST(BatchDriver, OtherPhotosAreSkippedOnlyOffTheResamplePage) {
  const std::vector<std::string> names = {"/p/a.HEIC", "/p/b.jpg", "/p/c.png", "/p/d.txt"};
  for (const Page page : {Page::Resample, Page::FixedRatio}) {
    SCOPED_TRACE(static_cast<int>(page));
    FakeHost host;
    host.Choices.ActivePage = page;
    RecordingJobs jobs;
    const auto outcome = BatchDriver(host, jobs.Jobs()).Run(names, ErrorPolicy::ContinueAfterError);
    if (page == Page::Resample) {
      EXPECT_EQ(jobs.Resampled, (std::vector<std::string>{"/p/a.HEIC", "/p/b.jpg", "/p/c.png"}));
      EXPECT_EQ(outcome.Skipped, 1);
    } else {
      EXPECT_EQ(jobs.Converted, std::vector<std::string>{"/p/b.jpg"});
      EXPECT_EQ(outcome.Skipped, 3);
    }
  }
  Choices fixedRatio;
  fixedRatio.ActivePage = Page::FixedRatio;
  EXPECT_EQ(SkipReason("/p/a.HEIC", fixedRatio), "the Fixed Ratio page reads JPEG files only");
  EXPECT_EQ(SkipReason("/p/a.jpeg", fixedRatio), "");
  EXPECT_EQ(SkipReason("/p/d.txt", fixedRatio),
            "not a photo (.jpg, .jpeg, .heic, .heif, .hif, .avif, .png, .tif, .tiff or .webp)");
}

TEST(BatchDriver, EmptyListStillPreparesAndEmptiesTheBar) {
  FakeHost host;
  host.Progress.SetPosition(40);
  RecordingJobs jobs;
  BatchDriver(host, jobs.Jobs()).Run({}, ErrorPolicy::StopAtError);
  EXPECT_EQ(jobs.Filters.size(), 1u);
  EXPECT_EQ(host.Batches, 1);
  EXPECT_EQ(host.Progress.Maximum(), 0);
  EXPECT_EQ(host.Progress.Position(), 0);
}

// Each file's job finds the choices as they stood when it started.
TEST(BatchDriver, ActivePageIsReadForEveryFile) {
  FakeHost host;
  int reads = 0;
  // The batch starts on "Fixed Ratio"; the user switches to "Resample"
  // while the first file is converted, then to no page.
  host.OnChoicesRead = [&](FakeHost& h) {
    const Page pages[] = {Page::FixedRatio /* the batch's start */, Page::FixedRatio, Page::Resample, Page::None};
    h.Choices.ActivePage = pages[std::min(reads++, 3)];
  };
  RecordingJobs jobs;
  BatchDriver(host, jobs.Jobs()).Run({"/a.jpg", "/b.jpg", "/c.jpg"}, ErrorPolicy::StopAtError);
  EXPECT_EQ(jobs.Converted, (std::vector<std::string>{"/a.jpg", "/c.jpg"}));
  EXPECT_EQ(jobs.Resampled, std::vector<std::string>{"/b.jpg"});
}

// A job that fails on "/bad.jpg" with the given kind of error.
template <typename Error>
BatchJobs FailingOnBad(std::vector<std::string>& done) {
  return JobsRunning([&done](const TFileOrder& order, TFileWork& work) {
    work.Step();
    if (order.Input == "/bad.jpg") throw Error("cannot read " + order.Input);
    work.Step();
    work.Step();
    done.push_back(order.Input);
  });
}

TEST(BatchDriver, AnErrorEndsTheWindowsBatchAtThatFile) {
  FakeHost host;
  std::vector<std::string> done;
  const auto outcome = BatchDriver(host, FailingOnBad<std::runtime_error>(done))
                           .Run({"/a.jpg", "/bad.jpg", "/c.jpg"}, ErrorPolicy::StopAtError);
  EXPECT_EQ(done, std::vector<std::string>{"/a.jpg"});
  ASSERT_EQ(outcome.Failures.size(), 1u);
  EXPECT_EQ(outcome.Failures[0].FileName, "/bad.jpg");
  EXPECT_EQ(outcome.Failures[0].Message, "cannot read /bad.jpg");
  EXPECT_TRUE(outcome.Stopped);
  EXPECT_EQ(outcome.Processed, 1);
  EXPECT_EQ(host.BusyDepth, 0) << "busy cursor restored after the error";
  EXPECT_EQ(host.Progress.Position(), 0);
}

TEST(BatchDriver, EToolFailuresAndHeadlessErrorsLetTheBatchGoOn) {
  {
    FakeHost host;
    std::vector<std::string> done;
    const auto outcome = BatchDriver(host, FailingOnBad<EToolFailure>(done))
                             .Run({"/a.jpg", "/bad.jpg", "/c.jpg"}, ErrorPolicy::StopAtError);
    EXPECT_EQ(done, (std::vector<std::string>{"/a.jpg", "/c.jpg"}));
    ASSERT_EQ(outcome.Failures.size(), 1u);
    EXPECT_FALSE(outcome.Stopped);
  }
  {
    FakeHost host;
    std::vector<std::string> done;
    const auto outcome = BatchDriver(host, FailingOnBad<std::runtime_error>(done))
                             .Run({"/bad.jpg", "/a.jpg", "/bad.jpg"}, ErrorPolicy::ContinueAfterError);
    EXPECT_EQ(done, std::vector<std::string>{"/a.jpg"});
    EXPECT_EQ(outcome.Failures.size(), 1u) << "a name given twice is one file";
    EXPECT_EQ(outcome.Skipped, 1);
    EXPECT_FALSE(outcome.Stopped);
    EXPECT_EQ(outcome.Processed, 1);
  }
}

// A stop request is looked at before every file; a job that sees one throws
// EStopped. Either way the batch ends there without a failure, and the busy
// cursor and the bar are reset.
TEST(BatchDriver, StopRequestEndsTheBatchWithoutAFailure) {
  for (const bool thrown : {false, true}) {
    SCOPED_TRACE(thrown ? "EStopped from the job" : "request seen between files");
    FakeHost host;
    std::vector<std::string> done;
    auto job = [&](const TFileOrder& order, TFileWork& work) {
      work.Step();
      if (order.Input == "/b.jpg") {
        host.Stop = true;
        if (thrown) throw EStopped();
      }
      done.push_back(order.Input);
    };
    const auto outcome = BatchDriver(host, JobsRunning(job))
                             .Run({"/a.jpg", "/b.jpg", "/c.jpg"}, ErrorPolicy::ContinueAfterError);
    const std::vector<std::string> expected =
        thrown ? std::vector<std::string>{"/a.jpg"} : std::vector<std::string>{"/a.jpg", "/b.jpg"};
    EXPECT_EQ(done, expected);
    EXPECT_TRUE(outcome.Interrupted);
    EXPECT_TRUE(outcome.Failures.empty());
    EXPECT_EQ(outcome.Processed, thrown ? 1 : 2);
    EXPECT_EQ(host.BusyDepth, 0);
    EXPECT_EQ(host.Progress.Position(), 0);
  }
}

// Each file gets the batch's names to claim its output in, and the memory
// budget that its choices set as the batch started (in MiB).
TEST(BatchDriver, EachFileGetsTheBatchsNamesAndItsMemory) {
  FakeHost host;
  host.Choices.MaxMemory = 7;
  auto job = [&](const TFileOrder& order, TFileWork& work) {
    EXPECT_EQ(work.MemoryTotal(), std::uint64_t{7} << 20);
    std::optional<TMemoryReservation> held;
    EXPECT_THROW(work.Reserve(held, std::uint64_t{8} << 20, "more than the budget"), std::runtime_error);
    work.Claim(order.Input, "/p/# a.jpg");
  };
  const auto outcome =
      BatchDriver(host, JobsRunning(job)).Run({"/p/a.jpg", "/p/a.JPG"}, ErrorPolicy::ContinueAfterError);
  ASSERT_EQ(outcome.Failures.size(), 1u);
  EXPECT_EQ(outcome.Failures[0].FileName, "/p/a.JPG");
}

// Each file's job is handed its order: the input, the choices as the file
// started with the output folder mirrored (and made), and the place worked
// out from them.
TEST(BatchDriver, EachFileGetsItsOrder) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path("in/sub"));
  WriteAll(dir.Path("in/a.jpg"), "");
  WriteAll(dir.Path("in/sub/b.JPG"), "");
  FakeHost host;
  host.Choices.OutputFolder = dir.Path("out");
  host.Choices.Quality = 42;
  std::vector<TFileOrder> orders;
  bool folderMade = false;
  auto job = [&](const TFileOrder& order, TFileWork&) {
    orders.push_back(order);
    folderMade = folderMade || std::filesystem::is_directory(dir.Path("out/sub"));
  };
  BatchDriver(host, JobsRunning(job)).Run({dir.Path("in")}, ErrorPolicy::StopAtError);
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0].Input, dir.Path("in/a.jpg"));
  EXPECT_EQ(orders[0].Output.Path(), dir.Path("out/# a.jpg"));
  EXPECT_EQ(orders[1].Input, dir.Path("in/sub/b.JPG"));
  EXPECT_EQ(orders[1].FileChoices.OutputFolder, dir.Path("out/sub/"));
  EXPECT_EQ(orders[1].Output.Path(), dir.Path("out/sub/# b.jpg"));
  EXPECT_TRUE(folderMade) << "made as its photo started";
  EXPECT_FALSE(std::filesystem::exists(dir.Path("out/sub"))) << "no output reached it";
  for (const TFileOrder& order : orders) {
    EXPECT_EQ(order.FileChoices.Quality, 42);
    EXPECT_FALSE(order.Output.ReplacesInput);
    EXPECT_FALSE(order.OverwriteConfirmed);
  }
}

// --- Several workers --------------------------------------------------------

using testsupport::WaitUntil;

// Files that end in the reverse of their order (each waits for the next to
// end) still reach the host in input order, skipped names and failures in
// their places, whatever ends first.
TEST(BatchDriverWorkers, TheHostHearsOfTheFilesInInputOrder) {
  FakeHost host;
  const std::vector<std::string> names{"/p/a.jpg", "/p/notes.txt", "/q/b.jpg", "/p/c.jpg"};
  const std::vector<std::string> files{"/p/a.jpg", "/q/b.jpg", "/p/c.jpg"};
  std::mutex mutex;
  std::set<std::string> ended;
  auto job = [&](const TFileOrder& order, TFileWork& work) {
    const std::string& name = order.Input;
    work.Step();
    const auto next = std::find(files.begin(), files.end(), name) + 1;
    if (next != files.end()) {
      EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return ended.count(*next) == 1;
      })) << name;
    }
    work.Step();
    {
      std::lock_guard lock(mutex);
      ended.insert(name);
    }
    if (name == "/q/b.jpg") throw EToolFailure("cannot convert");
    return TFileResult{JobEnd::Written, {}, {"damaged"}};
  };
  const auto outcome = BatchDriver(host, JobsRunning(job)).Run(names, ErrorPolicy::StopAtError, 3);

  // Each name moves the bar by its three steps, those its job did not take
  // taken as it is reported, skipped and failed names included.
  EXPECT_EQ(host.Log, (std::vector<std::string>{"step", "step", "step", "warning /p/a.jpg",
                                                "step", "step", "step", "skipped /p/notes.txt",
                                                "step", "step", "step", "failure /q/b.jpg",
                                                "step", "step", "step", "warning /p/c.jpg"}));
  EXPECT_EQ(host.PositionsSeen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(host.Progress.Maximum(), 12);
  EXPECT_EQ(host.Progress.Position(), 0);
  EXPECT_EQ(host.BusyDepth, 0);
  EXPECT_EQ(outcome.Processed, 2);
  EXPECT_EQ(outcome.Skipped, 1);
  ASSERT_EQ(outcome.Failures.size(), 1u);
  EXPECT_EQ(outcome.Failures[0].FileName, "/q/b.jpg");
  EXPECT_FALSE(outcome.Stopped);
  EXPECT_EQ(outcome.Folders, std::vector<std::string>{"/p/"}) << "b failed: no output in /q/";
}

// Each worker runs its files with a way of its own that the jobs made for
// it, knowing how many run at once; the files run at the same time.
TEST(BatchDriverWorkers, EachWorkerRunsItsFilesWithTheJobsOwnWorker) {
  for (const int files : {1, 3}) {
    SCOPED_TRACE(std::to_string(files) + " files");
    FakeHost host;
    std::mutex mutex;
    std::vector<int> made;          // the count each worker was told
    std::set<int> workersSeen;      // the worker of each file
    std::atomic<int> started{0};
    BatchJobs jobs;
    jobs.NewWorker = [&](int workers) -> JobWorker {
      std::lock_guard lock(mutex);
      made.push_back(workers);
      return [&, worker = static_cast<int>(made.size())](const TFileOrder&, TFileWork&) {
        ++started;
        EXPECT_TRUE(WaitUntil([&] { return started == files; })) << "the files did not run at once";
        std::lock_guard lock(mutex);
        workersSeen.insert(worker);
        return TFileResult{};
      };
    };
    const std::vector<std::string> names{"/a.jpg", "/b.jpg", "/c.jpg"};
    BatchDriver(host, jobs).Run({names.begin(), names.begin() + files}, ErrorPolicy::ContinueAfterError, 3);
    EXPECT_EQ(made, std::vector<int>(static_cast<std::size_t>(files), files));
    EXPECT_EQ(workersSeen.size(), static_cast<std::size_t>(files));
  }
}

// The overwrite question comes before the first file with an empty
// addition starts, and only once: the later such files take its answer
// (Yes: they are confirmed; No: the addition it gave). A Yes from an earlier
// batch asks nothing; the caller keeps the answer for the next one.
TEST(BatchDriverWorkers, OverwriteQuestionIsAskedOnceBeforeTheFilesThatNeedIt) {
  enum class Answer { Yes, No, YesBefore };
  for (const Answer answer : {Answer::Yes, Answer::No, Answer::YesBefore}) {
    SCOPED_TRACE(static_cast<int>(answer));
    std::mutex mutex;
    std::vector<std::string> events;
    auto record = [&](const std::string& event) {
      std::lock_guard lock(mutex);
      events.push_back(event);
    };
    struct Host : FakeHost {
      std::function<void()> asked;
      bool AskOverwrite() override {
        asked();
        return FakeHost::AskOverwrite();
      }
    } host;
    host.asked = [&] { record("asked"); };
    host.OverwriteAnswer = answer == Answer::Yes;
    int reads = 0;
    // The batch's start and the first file read "x ", the later files "".
    host.OnChoicesRead = [&](FakeHost& h) { h.Choices.Addition = reads++ < 2 ? "x " : ""; };
    auto job = [&](const TFileOrder& order, TFileWork& work) {
      record(order.Input + " with \"" + order.FileChoices.Addition + "\"" +
             (order.OverwriteConfirmed ? ", confirmed" : ""));
    };
    bool confirmed = answer == Answer::YesBefore;
    BatchDriver(host, JobsRunning(job), &confirmed)
        .Run({"/a.jpg", "/b.jpg", "/c.jpg"}, ErrorPolicy::StopAtError, 3);
    // a runs beside the question; b and c start after it, in either order.
    const std::string a = "/a.jpg with \"x \"" + std::string(answer == Answer::YesBefore ? ", confirmed" : "");
    const std::string later = answer == Answer::No ? "\"_\"" : "\"\", confirmed";
    std::vector<std::string> expected{a, "/b.jpg with " + later, "/c.jpg with " + later};
    const auto asked = std::find(events.begin(), events.end(), "asked");
    if (answer == Answer::YesBefore) {
      EXPECT_EQ(asked, events.end());
      std::sort(events.begin(), events.end());
    } else {
      ASSERT_NE(asked, events.end());
      std::sort(asked + 1, events.end());
      expected.insert(expected.begin() + (asked - events.begin()), "asked");
    }
    EXPECT_EQ(events, expected);
    EXPECT_EQ(confirmed, answer != Answer::No);
    EXPECT_EQ(host.Additions, answer == Answer::No ? std::vector<std::string>{"_"} : std::vector<std::string>{});
  }
}

// No further file starts after a failure that ends the window's batch, nor
// after the window asked to stop after the files in progress; the files in
// progress end as usual.
TEST(BatchDriverWorkers, NoFurtherFileStartsOnceTheBatchIsToEnd) {
  for (const bool failure : {true, false}) {
    SCOPED_TRACE(failure ? "a failure" : "a stop after the files in progress");
    struct Host : FakeHost {
      std::atomic<bool> failureReported{false};
      void ReportFailure(const std::string& fileName, const std::string& message) override {
        FakeHost::ReportFailure(fileName, message);
        failureReported = true;
      }
    } host;
    std::mutex mutex;
    std::vector<std::string> done;
    std::atomic<bool> secondStarted{false};
    // The first file ends the batch once the second has started; the second
    // ends only once the batch knows it is to end.
    auto job = [&](const TFileOrder& order, TFileWork& work) {
      const std::string& name = order.Input;
      for (int i = 0; i < 3; ++i) work.Step();
      if (name == "/1.jpg") {
        EXPECT_TRUE(WaitUntil([&] { return secondStarted.load(); }));
        if (failure) throw std::runtime_error("cannot read");
        host.StopAfterFilesInProgressAsked = true;
      } else {
        secondStarted = true;
        EXPECT_TRUE(WaitUntil([&] {
          return failure ? host.failureReported.load() : host.StopAfterFilesInProgressAsked.load();
        }));
      }
      std::lock_guard lock(mutex);
      done.push_back(name);
    };
    const auto outcome = BatchDriver(host, JobsRunning(job))
                             .Run({"/1.jpg", "/2.jpg", "/3.jpg", "/4.jpg"}, ErrorPolicy::StopAtError, 2);
    std::sort(done.begin(), done.end());
    const std::vector<std::string> expected =
        failure ? std::vector<std::string>{"/2.jpg"} : std::vector<std::string>{"/1.jpg", "/2.jpg"};
    EXPECT_EQ(done, expected);
    EXPECT_EQ(outcome.Processed, failure ? 1 : 2);
    EXPECT_EQ(outcome.Failures.size(), failure ? 1u : 0u);
    EXPECT_EQ(outcome.Stopped, failure);
    EXPECT_EQ(outcome.Interrupted, !failure);
    EXPECT_EQ(host.Steps, 6);
    EXPECT_EQ(host.BusyDepth, 0);
  }
}

}  // namespace


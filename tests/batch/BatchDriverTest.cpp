#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "app/batch/BatchDriver.h"
#include "CoreTestSupport.h"

namespace {

TEST(HasJpegExtension, LooksOnlyAtTheLastNameComponent) {
  const std::pair<const char*, bool> cases[] = {
      {"/p/a.jpg", true},        {"/p/a.JPG", true},      {"/p/a.Jpg", true},
      {"a.jpg", true},           {"/p/x.y.jpg", true},    {"/p/.jpg", true},
      {"/p/a.jpeg", true},       {"/p/a.JPEG", true},     {"/p/a.jPeG", true},
      {"/p/a.jpe", false},       {"/p/a.jpegs", false},   {"/p/a.jpeg.bak", false},
      {"/p/a.jpg.bak", false},   {"/p/a", false},
      {"/Pics.jpg/e", false},    {"/p/a.jpg/", false},    {"/p/a.jp", false},
      {"/p/a.jpgx", false},      {"", false},
      // "\" and ":" are ordinary characters of a file name here.
      {"/p/a\\b.jpg", true},     {"/p/x.jpg\\e", false},  {"/p/c:e.jpg", true},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(HasJpegExtension(name), expected) << name;
}

// Jobs that record their calls and take the usual three steps.
struct RecordingJobs {
  std::vector<std::string> Resampled, Converted;
  std::vector<ResizeFilter> Filters;

  BatchJobs Jobs() {
    return {[this](WorkingState&, ResizeFilter filter) { Filters.push_back(filter); },
            [this](WorkingState&, JobHost& host, const std::string& name) {
              Resampled.push_back(name);
              for (int i = 0; i < 3; ++i) host.StepProgress();
            },
            [this](WorkingState&, JobHost& host, const std::string& name) {
              Converted.push_back(name);
              for (int i = 0; i < 3; ++i) host.StepProgress();
            }};
  }
};

TEST(BatchDriver, DropOfTwoJpegsAndAText) {
  WorkingState state;
  FakeHost host;
  host.Choices.Filter = ResizeFilter::VerySharp;
  RecordingJobs jobs;
  const auto outcome = BatchDriver(state, host, jobs.Jobs()).Run({"/p/a.jpg", "/p/notes.txt", "/p/b.JPG"},
                                                                  ErrorPolicy::StopAtError);
  EXPECT_EQ(jobs.Filters, std::vector<ResizeFilter>{ResizeFilter::VerySharp});
  EXPECT_EQ(jobs.Resampled, (std::vector<std::string>{"/p/a.jpg", "/p/b.JPG"}));
  EXPECT_TRUE(jobs.Converted.empty());
  EXPECT_EQ(host.Progress.Maximum(), 9);
  EXPECT_EQ(host.PositionsSeen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(host.Progress.Position(), 0);
  EXPECT_EQ(host.BusyDepth, 0);
  EXPECT_EQ(outcome.Processed, 2);
  EXPECT_TRUE(outcome.Failures.empty());
}

TEST(BatchDriver, EmptyListStillPreparesAndEmptiesTheBar) {
  WorkingState state;
  FakeHost host;
  host.Progress.SetPosition(40);
  RecordingJobs jobs;
  BatchDriver(state, host, jobs.Jobs()).Run({}, ErrorPolicy::StopAtError);
  EXPECT_EQ(jobs.Filters.size(), 1u);
  EXPECT_EQ(host.Batches, 1);
  EXPECT_EQ(host.Progress.Maximum(), 0);
  EXPECT_EQ(host.Progress.Position(), 0);
}

TEST(BatchDriver, ActivePageIsReadForEveryFile) {
  WorkingState state;
  FakeHost host;
  int reads = 0;
  // The batch starts on "Fixed Ratio"; the user switches to "Resample"
  // while the first file is converted; no page active also goes to the
  // tool job.
  host.OnChoicesRead = [&](FakeHost& h) {
    const Page pages[] = {Page::FixedRatio /* the batch's start */, Page::FixedRatio, Page::Resample, Page::None};
    h.Choices.ActivePage = pages[std::min(reads++, 3)];
  };
  RecordingJobs jobs;
  BatchDriver(state, host, jobs.Jobs()).Run({"/a.jpg", "/b.jpg", "/c.jpg"}, ErrorPolicy::StopAtError);
  EXPECT_EQ(jobs.Converted, (std::vector<std::string>{"/a.jpg", "/c.jpg"}));
  EXPECT_EQ(jobs.Resampled, std::vector<std::string>{"/b.jpg"});
}

// A job that fails on "/bad.jpg" with the given kind of error.
template <typename Error>
BatchJobs FailingOnBad(std::vector<std::string>& done) {
  auto job = [&done](WorkingState&, JobHost& host, const std::string& name) {
    host.StepProgress();
    if (name == "/bad.jpg") throw Error("cannot read " + name);
    host.StepProgress();
    host.StepProgress();
    done.push_back(name);
  };
  return {[](WorkingState&, ResizeFilter) {}, job, job};
}

TEST(BatchDriver, AnErrorEndsTheWindowsBatchAtThatFile) {
  WorkingState state;
  FakeHost host;
  std::vector<std::string> done;
  const auto outcome = BatchDriver(state, host, FailingOnBad<std::runtime_error>(done))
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

TEST(BatchDriver, ToolFailuresAndHeadlessErrorsLetTheBatchGoOn) {
  {
    WorkingState state;
    FakeHost host;
    std::vector<std::string> done;
    const auto outcome = BatchDriver(state, host, FailingOnBad<ToolFailure>(done))
                             .Run({"/a.jpg", "/bad.jpg", "/c.jpg"}, ErrorPolicy::StopAtError);
    EXPECT_EQ(done, (std::vector<std::string>{"/a.jpg", "/c.jpg"}));
    ASSERT_EQ(outcome.Failures.size(), 1u);
    EXPECT_FALSE(outcome.Stopped);
  }
  {
    WorkingState state;
    FakeHost host;
    std::vector<std::string> done;
    const auto outcome = BatchDriver(state, host, FailingOnBad<std::runtime_error>(done))
                             .Run({"/bad.jpg", "/a.jpg", "/bad.jpg"}, ErrorPolicy::ContinueAfterError);
    EXPECT_EQ(done, std::vector<std::string>{"/a.jpg"});
    EXPECT_EQ(outcome.Failures.size(), 2u);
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
    WorkingState state;
    FakeHost host;
    std::vector<std::string> done;
    auto job = [&](WorkingState&, JobHost& jobHost, const std::string& name) {
      jobHost.StepProgress();
      if (name == "/b.jpg") {
        host.Stop = true;
        if (thrown) throw EStopped();
      }
      done.push_back(name);
    };
    const auto outcome = BatchDriver(state, host, {[](WorkingState&, ResizeFilter) {}, job, job})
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

// The jobs find the batch's names in the state while it runs, and only then.
TEST(BatchDriver, BatchOutputsAreThereWhileTheBatchRuns) {
  WorkingState state;
  FakeHost host;
  std::vector<std::string> failures;
  auto job = [&](WorkingState& jobState, JobHost&, const std::string& name) {
    ASSERT_NE(jobState.BatchOutputs, nullptr);
    jobState.BatchOutputs->Claim(name, "/p/# a.jpg");
  };
  const auto outcome = BatchDriver(state, host, {[](WorkingState&, ResizeFilter) {}, job, job})
                           .Run({"/p/a.jpg", "/p/a.JPG"}, ErrorPolicy::ContinueAfterError);
  ASSERT_EQ(outcome.Failures.size(), 1u);
  EXPECT_EQ(outcome.Failures[0].FileName, "/p/a.JPG");
  EXPECT_EQ(state.BatchOutputs, nullptr);
}

// --- Several workers --------------------------------------------------------

// Waits, on a job's thread, until `ready` holds; false after 10 s, so that a
// fault fails the test rather than hanging it.
template <typename Ready>
bool WaitUntil(Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Files that end in the reverse of their order (each waits for the next to
// end) still reach the host in input order, skipped names and failures in
// their places, whatever ends first.
TEST(BatchDriverWorkers, TheHostHearsOfTheFilesInInputOrder) {
  WorkingState state;
  FakeHost host;
  const std::vector<std::string> names{"/p/a.jpg", "/p/notes.txt", "/q/b.jpg", "/p/c.jpg"};
  const std::vector<std::string> order{"/p/a.jpg", "/q/b.jpg", "/p/c.jpg"};
  std::mutex mutex;
  std::set<std::string> ended;
  auto job = [&](WorkingState&, JobHost& jobHost, const std::string& name) {
    jobHost.StepProgress();
    const auto next = std::find(order.begin(), order.end(), name) + 1;
    if (next != order.end()) {
      EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return ended.count(*next) == 1;
      })) << name;
    }
    jobHost.ReportWarning(name, "damaged");
    jobHost.StepProgress();
    jobHost.StepProgress();
    {
      std::lock_guard lock(mutex);
      ended.insert(name);
    }
    if (name == "/q/b.jpg") throw ToolFailure("cannot convert");
  };
  const auto outcome =
      BatchDriver(state, host, {[](WorkingState&, ResizeFilter) {}, job, job}).Run(names, ErrorPolicy::StopAtError, 3);

  EXPECT_EQ(host.Log, (std::vector<std::string>{"step", "warning /p/a.jpg", "step", "step", "skipped /p/notes.txt",
                                                "step", "warning /q/b.jpg", "step", "step", "failure /q/b.jpg",
                                                "step", "warning /p/c.jpg", "step", "step"}));
  EXPECT_EQ(host.PositionsSeen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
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

// Each worker has working objects of its own, and with several workers
// busy each file resizes on its worker's thread alone; a batch of one file
// keeps the state's own thread count.
TEST(BatchDriverWorkers, EachWorkerHasItsOwnStateAndOneThreadAFile) {
  for (const int files : {1, 3}) {
    SCOPED_TRACE(std::to_string(files) + " files");
    WorkingState state;
    state.DjpegPath = "/bin/djpeg";
    FakeHost host;
    std::mutex mutex;
    std::set<const WorkingState*> states;
    std::set<int> threads;
    std::atomic<int> started{0};
    auto job = [&](WorkingState& jobState, JobHost&, const std::string&) {
      ++started;
      EXPECT_TRUE(WaitUntil([&] { return started == files; })) << "the files did not run at once";
      std::lock_guard lock(mutex);
      states.insert(&jobState);
      threads.insert(jobState.ResizeThreads);
      EXPECT_EQ(jobState.DjpegPath, "/bin/djpeg");
      EXPECT_NE(jobState.BatchOutputs, nullptr);
    };
    const std::vector<std::string> names{"/a.jpg", "/b.jpg", "/c.jpg"};
    BatchDriver(state, host, {[](WorkingState&, ResizeFilter) {}, job, job})
        .Run({names.begin(), names.begin() + files}, ErrorPolicy::ContinueAfterError, 3);
    EXPECT_EQ(states.size(), static_cast<std::size_t>(files));
    EXPECT_EQ(states.count(&state), 0u);
    EXPECT_EQ(threads, std::set<int>{files == 1 ? 0 : 1});
  }
}

// The overwrite question comes before the first file with an empty
// addition starts, and only once: the later such files take its answer
// (Yes: the worker's state has it; No: the addition it gave).
TEST(BatchDriverWorkers, OverwriteQuestionIsAskedOnceBeforeTheFilesThatNeedIt) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    WorkingState state;
    FakeHost host;
    int reads = 0;
    // The batch's start and the first file read "x ", the later files "".
    host.OnChoicesRead = [&](FakeHost& h) { h.Choices.Addition = reads++ < 2 ? "x " : ""; };
    std::mutex mutex;
    std::vector<std::string> events;
    auto record = [&](const std::string& event) {
      std::lock_guard lock(mutex);
      events.push_back(event);
    };
    BatchJobs jobs{[](WorkingState&, ResizeFilter) {},
                   [&](WorkingState& jobState, JobHost& jobHost, const std::string& name) {
                     record(name + " with \"" + jobHost.CurrentChoices().Addition + "\"" +
                            (jobState.OverwriteConfirmed ? ", confirmed" : ""));
                   },
                   nullptr,
                   [&](WorkingState& batchState, JobHost&, const std::string&, const Choices& choices) -> std::string {
                     if (!choices.Addition.empty()) return choices.Addition;
                     record("asked");
                     batchState.OverwriteConfirmed = yes;
                     return yes ? "" : "_";
                   }};
    jobs.ConvertWithTools = jobs.ResampleFile;
    BatchDriver(state, host, jobs).Run({"/a.jpg", "/b.jpg", "/c.jpg"}, ErrorPolicy::StopAtError, 3);
    // a runs beside the question; b and c start after it, in either order.
    const std::string later = yes ? "\"\", confirmed" : "\"_\"";
    const auto asked = std::find(events.begin(), events.end(), "asked");
    ASSERT_NE(asked, events.end());
    std::sort(asked + 1, events.end());
    std::vector<std::string> expected{"/a.jpg with \"x \"", "/b.jpg with " + later, "/c.jpg with " + later};
    expected.insert(expected.begin() + (asked - events.begin()), "asked");
    EXPECT_EQ(events, expected);
    EXPECT_EQ(state.OverwriteConfirmed, yes);
  }
}

// No further file starts after a failure that ends the window's batch, nor
// after the window asked to stop after the files in progress; the files in
// progress end as usual.
TEST(BatchDriverWorkers, NoFurtherFileStartsOnceTheBatchIsToEnd) {
  for (const bool failure : {true, false}) {
    SCOPED_TRACE(failure ? "a failure" : "a stop after the files in progress");
    WorkingState state;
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
    auto job = [&](WorkingState&, JobHost& jobHost, const std::string& name) {
      for (int i = 0; i < 3; ++i) jobHost.StepProgress();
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
    const auto outcome = BatchDriver(state, host, {[](WorkingState&, ResizeFilter) {}, job, job})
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


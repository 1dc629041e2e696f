#include <gtest/gtest.h>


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

}  // namespace

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own jobs as a batch takes them: what they keep from batch to
// batch, each worker's state made from it, the page that picks the job.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "Differences.h"
#include "JpegTestTools.h"
#include "SampleJpegs.h"
#include "app/batch/BatchDriver.h"
#include "app/jobs/DefaultJobs.h"
#include "app/jobs/ResampleJob.h"
#include "resample/Kernels.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::SameBytes;

// A worker of several resizes each file on its own thread; every worker
// starts from the setup as its batch started.
TEST(WorkerState, SeveralWorkersResizeEachFileOnTheirOwnThreadAlone) {
  JobSetup setup;
  setup.DjpegPath = "/bin/djpeg";
  setup.CjpegPath = "/bin/cjpeg";
  setup.SelectedKernel = MitchellKernel;
  for (const auto& [workers, threads] : {std::pair{1, 0}, {2, 1}, {8, 1}}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    const WorkingState state = WorkerState(setup, workers);
    EXPECT_EQ(state.ResizeThreads, threads);
    EXPECT_EQ(state.DjpegPath, "/bin/djpeg");
    EXPECT_EQ(state.CjpegPath, "/bin/cjpeg");
    EXPECT_EQ(state.SelectedKernel, MitchellKernel);
    EXPECT_FALSE(state.UsePlaneStretcher);
  }
}

// A batch takes its Filter into the setup as it starts, before its workers
// are made from it, and a batch whose Filter box has no choice keeps the
// kernel of the one before: the files of both are those of the job on its
// own with that kernel. The page picks the job: Fixed Ratio runs the tools
// the setup names.
TEST(DefaultBatchJobs, EachBatchTakesItsFilterBeforeItsWorkersAreMade) {
  TempDir dir;
  const Bytes sample = testsupport::SampleJpeg(testsupport::SampleKind::Baseline);
  FakeHost host;
  host.Choices.Size = 60;
  host.Choices.Filter = ResizeFilter::Normal;

  // The job on its own, with Mitchell: the bytes every batch below gives.
  jpegtest::WriteBytes(dir.Path("alone.jpg"), sample);
  WorkingState alone;
  PrepareResampleBatch(alone, ResizeFilter::Normal);
  TFileWork work;
  ASSERT_EQ(ProcessResampleFile(alone, FileOrderOf(dir.Path("alone.jpg"), host.Choices), work).End, JobEnd::Written);
  const Bytes expected = jpegtest::ReadBytes(dir.Path("# alone.jpg"));

  const auto setup = std::make_shared<JobSetup>();
  setup->DjpegPath = "/usr/bin/djpeg";
  setup->CjpegPath = "/usr/bin/cjpeg";
  const BatchJobs jobs = DefaultBatchJobs(setup);
  for (const ResizeFilter filter : {ResizeFilter::Normal, ResizeFilter::None}) {
    SCOPED_TRACE(filter == ResizeFilter::None ? "no filter chosen" : "normal");
    host.Choices.Filter = filter;
    const std::vector<std::string> names{dir.Path("a.jpg"), dir.Path("b.jpg")};
    for (const std::string& name : names) jpegtest::WriteBytes(name, sample);
    const BatchOutcome outcome = BatchDriver(host, jobs).Run(names, ErrorPolicy::StopAtError, 2);
    ASSERT_TRUE(outcome.Failures.empty()) << outcome.Failures.front().Message;
    EXPECT_EQ(setup->SelectedKernel, MitchellKernel);
    EXPECT_TRUE(SameBytes(expected, jpegtest::ReadBytes(dir.Path("# a.jpg"))));
    EXPECT_TRUE(SameBytes(expected, jpegtest::ReadBytes(dir.Path("# b.jpg"))));
  }

  host.Choices.ActivePage = Page::FixedRatio;
  host.Choices.Addition = "fixed ";
  const BatchOutcome outcome = BatchDriver(host, jobs).Run({dir.Path("a.jpg")}, ErrorPolicy::StopAtError);
  ASSERT_TRUE(outcome.Failures.empty()) << outcome.Failures.front().Message;
  // djpeg's scale of 1/4, as the choices hold it.
  const int width = jpegtest::InspectJpeg(sample).width;
  EXPECT_EQ(jpegtest::InspectJpeg(jpegtest::ReadBytes(dir.Path("fixed a.jpg"))).width, (width + 3) / 4);
}

}  // namespace

namespace {

// A photo of another kind that meets the Fixed Ratio page (its page changed
// while the batch ran) fails with the page's reason, before djpeg runs.
TEST(RunJobOfPage, TheFixedRatioPageRefusesOtherPhotos) {
  Choices choices;
  choices.ActivePage = Page::FixedRatio;
  WorkingState state;
  TFileWork work;
  const TFileResult result = RunJobOfPage(state, FileOrderOf("/nowhere/IMG_0001.HEIC", choices), work);
  EXPECT_EQ(result.End, JobEnd::FileFailed);
  EXPECT_EQ(result.Failure, "the Fixed Ratio page reads JPEG files only");
  EXPECT_EQ(work.Steps(), 0);
}

}  // namespace

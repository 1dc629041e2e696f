// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/DefaultJobs.h"

#include <utility>

#include "app/jobs/ResampleJob.h"
#include "app/jobs/ToolJob.h"
#include "files/FileNames.h"
#include "messages/Messages.h"
#include "trace/Trace.h"

BatchJobs DefaultBatchJobs(std::shared_ptr<JobSetup> setup) {
  return {[setup](const Choices& atStart) { PrepareResampleBatch(*setup, atStart.Filter); },
          [setup](int workers) -> JobWorker {
            auto state = std::make_shared<WorkingState>(WorkerState(*setup, workers));
            return [state](const TFileOrder& order, TFileWork& work) { return RunJobOfPage(*state, order, work); };
          }};
}

WorkingState WorkerState(const JobSetup& setup, int workers) {
  WorkingState state;
  static_cast<JobSetup&>(state) = setup;
  // A file on each of several cores resizes on its own core alone.
  if (workers > 1) state.ResizeThreads = 1;
  return state;
}

TFileResult RunJobOfPage(WorkingState& state, const TFileOrder& order, TFileWork& work) {
  // The trace's lines from here on, on this thread and the threads the job
  // starts, are this file's.
  const TTracedFile traced(order.Input);
  if (order.FileChoices.ActivePage == Page::Resample) return ProcessResampleFile(state, order, work);
  // The batch skips other photos on this page; one whose page changed to
  // it while the batch ran fails with that reason, before djpeg meets it.
  if (PhotoTypeOfName(order.Input) != TPhotoType::Jpeg)
    return {JobEnd::FileFailed, Message(MessageId::FixedRatioReadsJpegOnly), {}};
  return ConvertWithTools(state, order, work);
}

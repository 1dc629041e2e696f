#include "app/jobs/DefaultJobs.h"

#include <utility>

#include "app/jobs/ResampleJob.h"
#include "app/jobs/ToolJob.h"

BatchJobs DefaultBatchJobs(std::shared_ptr<JobSetup> setup) {
  return {[setup](const Choices& atStart) { PrepareResampleBatch(*setup, atStart.Filter); },
          [setup](int workers) -> JobWorker {
            auto state = std::make_shared<WorkingState>(WorkerState(*setup, workers));
            return [state](TBatchFile& file) { RunJobOfPage(*state, file); };
          }};
}

WorkingState WorkerState(const JobSetup& setup, int workers) {
  WorkingState state;
  static_cast<JobSetup&>(state) = setup;
  // A file on each of several cores resizes on its own core alone.
  if (workers > 1) state.ResizeThreads = 1;
  return state;
}

void RunJobOfPage(WorkingState& state, TBatchFile& file) {
  if (file.Host.CurrentChoices().ActivePage == Page::Resample)
    ProcessResampleFile(state, file);
  else
    ConvertWithTools(state, file);
}

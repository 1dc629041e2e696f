#include "app/batch/BatchDriver.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/batch/FileSteps.h"
#include "image/FileNames.h"

bool HasJpegExtension(const std::string& name) { return !JpegExtension(name).empty(); }

BatchDriver::BatchDriver(WorkingState& state, JobHost& host, BatchJobs jobs)
    : state_(state), host_(host), jobs_(std::move(jobs)) {}

BatchOutcome BatchDriver::Run(const std::vector<std::string>& names, ErrorPolicy policy) {
  BatchOutcome outcome;
  std::vector<std::string> inputs;
  std::copy_if(names.begin(), names.end(), std::back_inserter(inputs), HasJpegExtension);
  TBatchOutputs outputs(inputs);
  // The jobs reach the batch's names through the state, while it runs.
  struct Attached {
    WorkingState& state;
    ~Attached() { state.BatchOutputs = nullptr; }
  } attached{state_};
  state_.BatchOutputs = &outputs;
  host_.BatchStarted();
  try {
    jobs_.PrepareResampleBatch(state_, host_.CurrentChoices().Filter);
  } catch (const std::exception& e) {
    outcome.Failures.push_back({std::string(), e.what()});
    outcome.Stopped = true;
  }
  if (!outcome.Stopped) {
    host_.SetProgressMaximum(kStepsPerFile * static_cast<int>(names.size()));
    for (const std::string& name : names) {
      if (!HasJpegExtension(name)) continue;
      if (host_.StopRequested()) {
        outcome.Interrupted = true;
        break;
      }
      // The page may change during a batch; the next file follows it.
      const bool resample = host_.CurrentChoices().ActivePage == Page::Resample;
      try {
        (resample ? jobs_.ResampleFile : jobs_.ConvertWithTools)(state_, host_, name);
        ++outcome.Processed;
      } catch (const EStopped&) {
        outcome.Interrupted = true;
        break;
      } catch (const ToolFailure& e) {
        outcome.Failures.push_back({name, e.what()});
      } catch (const std::exception& e) {
        outcome.Failures.push_back({name, e.what()});
        if (policy == ErrorPolicy::StopAtError) {
          outcome.Stopped = true;
          break;
        }
      }
    }
  }
  host_.BatchFinished();
  host_.SetProgressPosition(0);
  return outcome;
}

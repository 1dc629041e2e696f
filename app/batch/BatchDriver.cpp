#include "app/batch/BatchDriver.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/batch/FileSteps.h"
#include "image/FileNames.h"

bool HasJpgExtension(const std::string& name) {
  const std::string fileName = FileNamePart(name);
  const auto dot = fileName.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = fileName.substr(dot);
  if (extension.size() != 4) return false;
  static constexpr char kJpg[] = ".jpg";
  for (std::size_t i = 0; i < 4; ++i) {
    char c = extension[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kJpg[i]) return false;
  }
  return true;
}

BatchDriver::BatchDriver(WorkingState& state, JobHost& host, BatchJobs jobs)
    : state_(state), host_(host), jobs_(std::move(jobs)) {}

BatchOutcome BatchDriver::Run(const std::vector<std::string>& names, ErrorPolicy policy) {
  BatchOutcome outcome;
  std::vector<std::string> inputs;
  std::copy_if(names.begin(), names.end(), std::back_inserter(inputs), HasJpgExtension);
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
      if (!HasJpgExtension(name)) continue;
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

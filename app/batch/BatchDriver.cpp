#include "app/batch/BatchDriver.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/batch/BatchWorkers.h"
#include "app/batch/FileSteps.h"
#include "app/batch/WorkerCount.h"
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

BatchOutcome BatchDriver::Run(const std::vector<std::string>& names, ErrorPolicy policy, int workers) {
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
    host_.SetProgressMaximum(kStepsPerFile * static_cast<int>(names.size()));
    outcome = RunOnWorkers(state_, host_, jobs_, policy, names,
                           std::min({std::max(workers, 1), static_cast<int>(inputs.size()), kMaxWorkers}));
  } catch (const std::exception& e) {
    outcome.Failures.push_back({std::string(), e.what()});
    outcome.Stopped = true;
  }
  host_.BatchFinished();
  host_.SetProgressPosition(0);
  return outcome;
}

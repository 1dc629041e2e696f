#include "app/batch/BatchDriver.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "app/batch/BatchWorkers.h"
#include "app/batch/FileSteps.h"
#include "app/batch/WorkerCount.h"
#include "image/FileNames.h"

bool HasJpegExtension(const std::string& name) { return !JpegExtension(name).empty(); }

BatchDriver::BatchDriver(WorkingState& state, JobHost& host, BatchJobs jobs)
    : state_(state), host_(host), jobs_(std::move(jobs)) {}

BatchOutcome BatchDriver::Run(const std::vector<std::string>& names, ErrorPolicy policy, int workers) {
  BatchOutcome outcome;
  std::vector<std::string> inputs;
  std::copy_if(names.begin(), names.end(), std::back_inserter(inputs), HasJpegExtension);
  TBatchOutputs outputs(inputs);
  std::optional<TMemoryBudget> memory;
  // The jobs reach the batch's names and its memory through the state,
  // while it runs.
  struct Attached {
    WorkingState& state;
    ~Attached() {
      state.BatchOutputs = nullptr;
      state.MemoryBudget = nullptr;
    }
  } attached{state_};
  state_.BatchOutputs = &outputs;
  host_.BatchStarted();
  try {
    // The Filter and the memory budget, once for the batch.
    const Choices choices = host_.CurrentChoices();
    jobs_.PrepareResampleBatch(state_, choices.Filter);
    memory.emplace(choices.MaxMemory != 0 ? choices.MaxMemory << 20 : DefaultMemoryBudget());
    state_.MemoryBudget = &*memory;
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

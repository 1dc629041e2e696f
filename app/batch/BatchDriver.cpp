#include "app/batch/BatchDriver.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/batch/BatchWorkers.h"
#include "app/batch/FileSteps.h"
#include "app/batch/FolderPhotos.h"
#include "app/batch/OutputPlace.h"
#include "app/batch/WorkerCount.h"
#include "image/FileNames.h"
#include "messages/Messages.h"

bool HasJpegExtension(const std::string& name) { return !JpegExtension(name).empty(); }

std::string SkipReason(const std::string& name, const Choices& choices) {
  if (!HasJpegExtension(name)) return Message(MessageId::NotAJpegName);
  if (CarriesAddition(name, TOutputRule::Of(choices))) return Message(MessageId::CarriesTheAddition);
  return {};
}

BatchDriver::BatchDriver(WorkingState& state, JobHost& host, BatchJobs jobs)
    : state_(state), host_(host), jobs_(std::move(jobs)) {}

BatchOutcome BatchDriver::Run(const std::vector<std::string>& givenNames, ErrorPolicy policy, int workers,
                              FolderWalk walk) {
  BatchOutcome outcome;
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
  host_.BatchStarted();
  try {
    // The skipped names, the Filter and the memory budget, once for the
    // batch.
    const Choices atStart = host_.CurrentChoices();
    std::vector<std::string> names, subfolders, skipReasons, inputs;
    for (TBatchName& name : PhotosOfNames(givenNames, walk == FolderWalk::WithSubfolders, atStart.OutputFolder)) {
      skipReasons.push_back(name.SkipReason.empty() ? SkipReason(name.Name, atStart) : name.SkipReason);
      if (skipReasons.back().empty()) inputs.push_back(name.Name);
      names.push_back(std::move(name.Name));
      subfolders.push_back(std::move(name.Subfolder));
    }
    TBatchOutputs outputs(inputs);
    state_.BatchOutputs = &outputs;
    jobs_.PrepareResampleBatch(state_, atStart.Filter);
    memory.emplace(atStart.MaxMemory != 0 ? atStart.MaxMemory << 20 : DefaultMemoryBudget());
    state_.MemoryBudget = &*memory;
    host_.SetProgressMaximum(kStepsPerFile * static_cast<int>(names.size()));
    outcome = RunOnWorkers(state_, host_, jobs_, policy, names, subfolders, skipReasons,
                           std::min({std::max(workers, 1), static_cast<int>(inputs.size()), kMaxWorkers}));
  } catch (const std::exception& e) {
    outcome.Failures.push_back({std::string(), e.what()});
    outcome.Stopped = true;
  }
  host_.BatchFinished();
  host_.SetProgressPosition(0);
  return outcome;
}

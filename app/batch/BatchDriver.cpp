// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/BatchDriver.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/batch/BatchWorkers.h"
#include "app/batch/ExistingOutputs.h"
#include "app/batch/FileSteps.h"
#include "app/batch/FolderPhotos.h"
#include "app/batch/OutputPlace.h"
#include "app/batch/WorkerCount.h"
#include "files/FileNames.h"
#include "messages/Messages.h"

// Sets a batch up, has it run on workers, and frames it for the host with the busy cursor and the
// progress bar. Run takes one snapshot of the choices and settles from it the skipped names, the
// question about files in the way and the memory budget. These go to RunOnWorkers, whose outcome
// Run hands back.
std::string CannotStartBatch(const std::error_code& noThread) {
  return Message(MessageId::CannotStartBatch, noThread.message());
}

// The type is tested before the page, so a name of no photo type gets NotAPhotoName on every page.
std::string SkipReason(const std::string& name, const Choices& choices) {
  const std::optional<TPhotoType> type = PhotoTypeOfName(name);
  if (!type) return Message(MessageId::NotAPhotoName);
  // djpeg reads JPEG only.
  if (*type != TPhotoType::Jpeg && choices.ActivePage != Page::Resample)
    return Message(MessageId::FixedRatioReadsJpegOnly);
  return {};
}

BatchDriver::BatchDriver(JobHost& host, BatchJobs jobs, bool* overwriteConfirmed)
    : host_(host),
      jobs_(std::move(jobs)),
      overwriteConfirmed_(overwriteConfirmed != nullptr ? *overwriteConfirmed : ownAnswer_) {}

BatchOutcome BatchDriver::Run(const std::vector<std::string>& givenNames, ErrorPolicy policy, int workers,
                              FolderWalk walk) {
  BatchOutcome outcome;
  host_.ShowBusy(true);
  try {
    // The skipped names, what the jobs take for the whole batch and the
    // memory budget, once for the batch.
    const Choices atStart = host_.CurrentChoices();
    std::vector<TBatchName> names = PhotosOfNames(givenNames, walk == FolderWalk::WithSubfolders, atStart.OutputFolder);
    std::vector<std::string> inputs;
    for (TBatchName& name : names) {
      if (name.SkipReason.empty() && name.Failure.empty()) name.SkipReason = SkipReason(name.Name, atStart);
      // Keeps the order of names, so a name's position here equals the index the walk counts for
      // it.
      if (name.SkipReason.empty() && name.Failure.empty()) inputs.push_back(name.Name);
    }
    TBatchOutputs outputs(inputs);
    // Files in the way of the outputs: one question for the whole batch.
    const TExistingOutputs existing = ExistingOutputsOf(names, atStart);
    const bool replaceExisting =
        atStart.ReplaceExisting || (existing.Count > 0 && host_.AskReplaceExisting(ReplaceExistingQuestion(existing)));
    if (jobs_.StartBatch) jobs_.StartBatch(atStart);
    // A MaxMemory of 512 gives 536870912 here; 0 takes the default budget.
    TMemoryBudget memory(atStart.MaxMemory != 0 ? atStart.MaxMemory << 20 : DefaultMemoryBudget());
    host_.SetProgressMaximum(kStepsPerFile * static_cast<int>(names.size()));
    // With 8 workers asked for and 3 inputs, at most 3 run. No inputs give 0 workers, and the walk
    // then only reports skipped and failed names.
    outcome = RunOnWorkers({host_, jobs_, policy, outputs, memory, overwriteConfirmed_, replaceExisting}, names,
                           std::min({std::max(workers, 1), static_cast<int>(inputs.size()), kMaxWorkers}));
    outcome.OutputFolder = atStart.OutputFolder;
  } catch (const std::exception& e) {
    // An exception that gets here belongs to no single file, so the name stays empty.
    outcome.Failures.push_back({std::string(), e.what()});
    outcome.Stopped = true;
  }
  host_.ShowBusy(false);
  host_.SetProgressPosition(0);
  return outcome;
}

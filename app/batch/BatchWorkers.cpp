// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/BatchWorkers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <stop_token>
#include <utility>

#include "app/batch/FileSteps.h"
#include "app/batch/OutputPlace.h"
#include "app/batch/OverwriteQuestion.h"
#include "files/FileNames.h"
#include "messages/Messages.h"
#include "threads/ThreadGroup.h"

namespace {

// How a name of the batch ended.
enum class FileEnd {
  Running,
  Written,          // the job returned normally
  Failed,           // the file failed, the batch goes on
  FailedAndEnded,   // the file failed, and no further file starts (StopAtError)
  Stopped,          // the job saw a stop request (EStopped)
  Skipped,          // no job ran (SkipReason)
};

// How a name ends whose job (or whose start) ended with `result`, under
// the batch's error policy.
FileEnd EndOf(const TFileResult& result, ErrorPolicy policy) {
  switch (result.End) {
    case JobEnd::Written: return FileEnd::Written;
    case JobEnd::FileFailed: return FileEnd::Failed;
    case JobEnd::Stopped: return FileEnd::Stopped;
    case JobEnd::Failed: break;
  }
  return policy == ErrorPolicy::StopAtError ? FileEnd::FailedAndEnded : FileEnd::Failed;
}

// A name from its start to its report. The names wait in input order, and
// one is reported (its steps passed on, its end noted) once every earlier
// one is.
struct TFileRun {
  std::string Name;
  TFileOrder Order;  // a file that started: what its job was handed
  FileEnd End = FileEnd::Running;
  std::string Message;                // of a failure, or why it was skipped
  std::vector<std::string> Warnings;  // of a written file
  int Quality = 0;                    // of a written file, where its job chose it
  int StepsTaken = 0;                 // by its job so far
  int StepsShown = 0;                 // passed on to the host (the batch's thread only)
};

// The jobs' way to run files with working objects of its own, and the file
// in its hands, for a thread of the batch's workers.
struct TWorker {
  TWorker(JobWorker job, const TBatchOutputs& outputs) : Job(std::move(job)), Outputs(outputs.ForWorker()) {}
  JobWorker Job;
  TBatchOutputs Outputs;    // the batch's names, as this worker claims them
  TFileRun* Run = nullptr;  // null while idle
};

// One batch's run over its names: the batch's own thread walks them and
// starts each JPEG file on an idle worker, and passes the workers' calls on
// to the host in input order while it waits.
class TBatchRun {
 public:
  explicit TBatchRun(const TBatchSetUp& batch)
      : batch_(batch), host_(batch.Host), policy_(batch.Policy), stops_(host_.Stops()) {}
  TBatchRun(const TBatchRun&) = delete;
  TBatchRun& operator=(const TBatchRun&) = delete;

  // Starts `count` workers, each with a way to run files that the jobs
  // make for it. Throws std::runtime_error when not even one thread can
  // start.
  void StartWorkers(int count);
  // The walk; the outcome once every file has ended and is reported.
  BatchOutcome Walk(const std::vector<TBatchName>& names);

 private:
  // Whether another file may start now: no error ended the batch and no
  // stop is requested (which makes the batch an interrupted one).
  bool MayStartAnother();
  // The order of the file `name` under `choices` as they stand, its
  // addition settled (the overwrite question asked if it must be).
  TFileOrder OrderOf(const std::string& name, Choices choices);
  // The addition for the file of `order`, whose place was worked out with
  // the addition as it stands.
  std::string Settle(const TFileOrder& order);
  // Starts the file `index` (among the batch's files to resize).
  void Start(TWorker& worker, int index, TFileOrder order);
  // A name that ended without a worker: skipped, or failed as it started.
  void EndedAtOnce(const std::string& name, FileEnd end, const std::string& message = {});

  // Waits for an idle worker, passing on meanwhile what is due.
  TWorker& WaitForIdleWorker();
  // Waits until every name is reported.
  void WaitForAll();
  // Passes the first names' steps on to the host, and reports each of them
  // that has ended, until one is still running.
  void PassOnWhatIsDue();
  void Report(TFileRun& run);
  // Moves the bar by the steps of `run` not yet shown, up to `upTo`.
  void ShowSteps(TFileRun& run, int upTo);

  // Each worker's thread, until the batch's run ends.
  void WorkerLoop(TWorker& worker, const std::stop_token& end);
  void RunFile(TWorker& worker, TFileRun& run);

  bool DueLocked() const {
    return !runs_.empty() && (std::min(runs_.front()->StepsTaken, kStepsPerFile) > runs_.front()->StepsShown ||
                              runs_.front()->End != FileEnd::Running);
  }
  bool AnyIdleLocked() const {
    return std::any_of(workers_.begin(), workers_.end(), [](const auto& worker) { return worker->Run == nullptr; });
  }

  const TBatchSetUp& batch_;
  JobHost& host_;
  const ErrorPolicy policy_;
  const TStopView& stops_;  // read on every thread

  // The batch's own thread only.
  BatchOutcome outcome_;
  std::set<std::string> folders_;
  // The addition settled for the first output that would replace its input:
  // the overwrite question's answer, which every later such output takes.
  std::optional<std::string> replacingSettled_;
  // The mirrored subfolders this batch made, in the order made, each with
  // the named part of its path.
  std::vector<std::pair<std::string, std::size_t>> madeFolders_;

  std::mutex mutex_;
  std::condition_variable changed_;   // to the batch's thread: a call held, a file ended
  std::condition_variable_any assigned_;  // to the workers: a file to do, or the end
  std::deque<std::unique_ptr<TFileRun>> runs_;  // not yet reported, in input order
  bool noFurtherFile_ = false;  // an error or a stop in a file ended the batch
  std::vector<std::unique_ptr<TWorker>> workers_;
  // The workers' threads. Last, so that they end first: the run's end lets
  // the workers end the files in their hands, then ends them.
  TThreadGroup threads_;
};

void TBatchRun::StartWorkers(int count) {
  for (int i = 0; i < count; ++i) {
    auto worker = std::make_unique<TWorker>(batch_.Jobs.NewWorker(count), batch_.Outputs);
    std::error_code noThread;
    if (!threads_.Start([this, w = worker.get()](std::stop_token end) { WorkerLoop(*w, end); }, &noThread)) {
      if (workers_.empty()) throw std::runtime_error(CannotStartBatch(noThread));
      return;  // fewer workers do the same work
    }
    workers_.push_back(std::move(worker));
  }
}

BatchOutcome TBatchRun::Walk(const std::vector<TBatchName>& names) {
  int files = 0;
  for (const TBatchName& batchName : names) {
    const std::string& name = batchName.Name;
    if (!batchName.SkipReason.empty()) {
      EndedAtOnce(name, FileEnd::Skipped, batchName.SkipReason);
      continue;
    }
    if (!batchName.Failure.empty()) {
      EndedAtOnce(name, policy_ == ErrorPolicy::StopAtError ? FileEnd::FailedAndEnded : FileEnd::Failed,
                  batchName.Failure);
      continue;
    }
    const int index = files++;
    TWorker& worker = WaitForIdleWorker();
    if (!MayStartAnother()) break;
    // The page and every other choice as they stand now; the page may
    // change during a batch, and the next file follows it.
    Choices choices = host_.CurrentChoices();
    // The output folder is named; the mirrored subfolders under it are made
    // by the batch and entered without following a link.
    const std::size_t outputNamed =
        choices.OutputFolder.empty() ? kWholeNameGiven : WithTrailingSlash(choices.OutputFolder).size();
    TFileOrder order;
    try {
      // A photo from a named folder's subfolder goes into the same subfolder
      // under the output folder, made as its first photo starts.
      choices.OutputFolder = MirroredOutputFolder(choices.OutputFolder, batchName.Subfolder);
      std::vector<std::string> made;
      const std::string refusal = MakeOutputFolder(choices.OutputFolder, outputNamed, &made);
      for (std::string& folder : made) madeFolders_.emplace_back(std::move(folder), outputNamed);
      if (!refusal.empty()) throw std::runtime_error(refusal);
      order = OrderOf(name, std::move(choices));
      order.InputNamed = batchName.Named;
      order.OutputNamed = outputNamed;
    } catch (...) {
      const TFileResult refused = TFileResult::OfThrown();
      EndedAtOnce(name, EndOf(refused, policy_), refused.Failure);
      continue;
    }
    Start(worker, index, std::move(order));
  }
  WaitForAll();
  // A subfolder made for outputs that none of them reached (its photos
  // failed, or a stop came first) goes again, the deepest first.
  for (auto made = madeFolders_.rbegin(); made != madeFolders_.rend(); ++made)
    RemoveFolderIfEmpty(made->first, made->second);
  return outcome_;
}

bool TBatchRun::MayStartAnother() {
  {
    std::lock_guard lock(mutex_);
    if (noFurtherFile_) return false;
  }
  if (stops_.StopRequested() || host_.StopAfterFilesInProgress()) {
    outcome_.Interrupted = true;
    return false;
  }
  return true;
}

TFileOrder TBatchRun::OrderOf(const std::string& name, Choices choices) {
  TFileOrder order = FileOrderOf(name, std::move(choices));
  if (std::string addition = Settle(order); addition != order.FileChoices.Addition) {
    // Only the file whose question got a No: its place anew, with "_".
    order.FileChoices.Addition = std::move(addition);
    order = FileOrderOf(name, std::move(order.FileChoices));
  }
  order.OverwriteConfirmed = batch_.OverwriteConfirmed;
  order.ReplaceExisting = batch_.ReplaceExisting;
  return order;
}

std::string TBatchRun::Settle(const TFileOrder& order) {
  // The question is asked at most once a batch.
  const bool replaces = order.Output.ReplacesInput;
  if (replaces && replacingSettled_) return *replacingSettled_;
  // What the files before this one have done reaches the host before the
  // question does.
  PassOnWhatIsDue();
  std::string settled = SettleAddition(host_, order.Output, order.FileChoices.Addition, batch_.OverwriteConfirmed);
  if (replaces) replacingSettled_ = settled;
  return settled;
}

void TBatchRun::Start(TWorker& worker, int index, TFileOrder order) {
  auto run = std::make_unique<TFileRun>();
  run->Name = order.Input;
  run->Order = std::move(order);
  {
    std::lock_guard lock(mutex_);
    worker.Outputs.StartFile(index, run->Order.Output.Path());
    worker.Run = run.get();
    runs_.push_back(std::move(run));
  }
  assigned_.notify_all();
}

void TBatchRun::EndedAtOnce(const std::string& name, FileEnd end, const std::string& message) {
  auto run = std::make_unique<TFileRun>();
  run->Name = name;
  run->End = end;
  run->Message = message;
  std::lock_guard lock(mutex_);
  if (end == FileEnd::FailedAndEnded) noFurtherFile_ = true;
  runs_.push_back(std::move(run));
}

TWorker& TBatchRun::WaitForIdleWorker() {
  for (;;) {
    PassOnWhatIsDue();
    std::unique_lock lock(mutex_);
    for (const auto& worker : workers_)
      if (worker->Run == nullptr) return *worker;
    changed_.wait(lock, [this] { return DueLocked() || AnyIdleLocked(); });
  }
}

void TBatchRun::WaitForAll() {
  for (;;) {
    PassOnWhatIsDue();
    std::unique_lock lock(mutex_);
    if (runs_.empty()) return;
    changed_.wait(lock, [this] { return DueLocked(); });
  }
}

void TBatchRun::PassOnWhatIsDue() {
  for (;;) {
    TFileRun* front = nullptr;
    int taken = 0;
    std::unique_ptr<TFileRun> ended;
    {
      std::lock_guard lock(mutex_);
      if (runs_.empty()) return;
      front = runs_.front().get();
      taken = front->StepsTaken;
      if (front->End != FileEnd::Running) {
        ended = std::move(runs_.front());
        runs_.pop_front();
      }
    }
    // Only this thread changes StepsShown, and a run at the front stays
    // until this thread takes it off.
    ShowSteps(*front, taken);
    if (!ended) return;
    Report(*ended);
  }
}

void TBatchRun::ShowSteps(TFileRun& run, int upTo) {
  for (upTo = std::min(upTo, kStepsPerFile); run.StepsShown < upTo; ++run.StepsShown) host_.StepProgress();
}

void TBatchRun::Report(TFileRun& run) {
  // Every name done counts its full share, however it ended.
  ShowSteps(run, kStepsPerFile);
  switch (run.End) {
    case FileEnd::Written:
      ++outcome_.Processed;
      if (folders_.insert(run.Order.Output.Folder).second) outcome_.Folders.push_back(run.Order.Output.Folder);
      for (const std::string& warning : run.Warnings) host_.ReportWarning(run.Name, warning);
      if (run.Quality > 0) host_.ReportQuality(run.Name, run.Quality);
      break;
    case FileEnd::FailedAndEnded:
      outcome_.Stopped = true;
      [[fallthrough]];
    case FileEnd::Failed:
      outcome_.Failures.push_back({run.Name, run.Message});
      host_.ReportFailure(run.Name, run.Message);
      break;
    case FileEnd::Stopped:
      outcome_.Interrupted = true;
      break;
    case FileEnd::Skipped:
      ++outcome_.Skipped;
      host_.ReportSkipped(run.Name, run.Message);
      break;
    case FileEnd::Running:
      break;
  }
}

void TBatchRun::WorkerLoop(TWorker& worker, const std::stop_token& end) {
  for (;;) {
    TFileRun* run = nullptr;
    {
      std::unique_lock lock(mutex_);
      // A file in hand is done also once the run is to end.
      if (!assigned_.wait(lock, end, [&] { return worker.Run != nullptr; })) return;
      run = worker.Run;
    }
    RunFile(worker, *run);
  }
}

void TBatchRun::RunFile(TWorker& worker, TFileRun& run) {
  TFileWork work(stops_, &worker.Outputs, &batch_.Memory, [this, &run] {
    {
      std::lock_guard lock(mutex_);
      ++run.StepsTaken;
    }
    changed_.notify_all();
  });
  TFileResult result;
  try {
    result = worker.Job(run.Order, work);
  } catch (...) {
    result = TFileResult::OfThrown();
  }
  worker.Outputs.EndFile();
  const FileEnd end = EndOf(result, policy_);
  {
    std::lock_guard lock(mutex_);
    run.End = end;
    run.Message = std::move(result.Failure);
    run.Warnings = std::move(result.Warnings);
    run.Quality = result.Quality;
    if (end == FileEnd::FailedAndEnded || end == FileEnd::Stopped) noFurtherFile_ = true;
    worker.Run = nullptr;
  }
  changed_.notify_all();
}

}  // namespace

BatchOutcome RunOnWorkers(const TBatchSetUp& batch, const std::vector<TBatchName>& names, int workers) {
  TBatchRun run(batch);
  run.StartWorkers(workers);
  return run.Walk(names);
}

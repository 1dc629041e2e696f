// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/BatchRunner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/batch/OutputPlace.h"
#include "files/FileNames.h"

// The batch's host on the batch's thread: every call goes to the GUI thread,
// the questions waiting for their answer; queued calls keep their order.
// Its stop view answers on any thread.
// What runs there captures the runner, which outlives the calls, never this
// host, which ends with the batch.
class TBatchRunner::BatchThreadHost : public JobHost, private TStopView {
 public:
  explicit BatchThreadHost(TBatchRunner& runner) : runner_(&runner) {}

  Choices CurrentChoices() override {
    lastChoices_ = runner_->OnGuiThread([runner = runner_] { return runner->ReadChoices(); }, lastChoices_);
    return lastChoices_;
  }
  bool AskOverwrite() override {
    return runner_->OnGuiThread([runner = runner_] { return runner->questions_.AskOverwrite(runner->batchNames_); },
                                false);
  }
  bool AskReplaceExisting(const std::string& question) override {
    return runner_->OnGuiThread(
        [runner = runner_, question] {
          return runner->questions_.AskReplaceExisting && runner->questions_.AskReplaceExisting(question);
        },
        false);
  }
  void SetAddition(const std::string& addition) override {
    runner_->PostToGuiThread([runner = runner_, addition] { emit runner->AdditionReplaced(addition); });
  }
  void SetProgressMaximum(int maximum) override {
    ChangeProgress([maximum](TProgress& progress) { progress.SetMaximum(maximum); });
  }
  void SetProgressPosition(int position) override {
    ChangeProgress([position](TProgress& progress) { progress.SetPosition(position); });
  }
  void StepProgress() override {
    ChangeProgress([](TProgress& progress) { progress.Step(); });
  }
  void ShowBusy(bool busy) override {
    runner_->PostToGuiThread([runner = runner_, busy] {
      runner->busy_ = busy;
      emit runner->BusyChanged(busy);
    });
  }
  void ReportWarning(const std::string& fileName, const std::string& message) override {
    Note(TReportLine::Kind::Warning, fileName, message);
  }
  void ReportFailure(const std::string& fileName, const std::string& message) override {
    Note(TReportLine::Kind::Failed, fileName, message);
  }
  void ReportSkipped(const std::string& name, const std::string& reason) override {
    Note(TReportLine::Kind::Skipped, name, reason);
  }
  bool StopAfterFilesInProgress() override { return runner_->stopAfterFilesInProgress_; }
  const TStopView& Stops() override { return *this; }

 private:
  bool StopRequested() const override {
    std::lock_guard lock(runner_->mutex_);
    return runner_->stopping_;
  }
  int StopDescriptor() const override { return runner_->stopPipe_[0]; }

  template <typename F>
  void ChangeProgress(F change) {
    runner_->PostToGuiThread([runner = runner_, change] {
      change(runner->progress_);
      emit runner->ProgressChanged(runner->progress_);
    });
  }
  // The driver reports in the order of the names; queued calls keep it.
  void Note(TReportLine::Kind what, const std::string& name, const std::string& reason) {
    runner_->PostToGuiThread(
        [runner = runner_, line = TReportLine{what, name, reason}] { runner->report_.push_back(line); });
  }
  TBatchRunner* runner_;
  Choices lastChoices_;  // the batch's thread only
};

TBatchRunner::TBatchRunner(BatchJobs jobs, int workers, TBatchQuestions questions, QObject* parent)
    : QObject(parent), jobs_(std::move(jobs)), workers_(workers), questions_(std::move(questions)) {
  if (pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error(tr("Cannot make a pipe for the batch").toStdString());
}

TBatchRunner::~TBatchRunner() {
  StopAndWait();
  close(stopPipe_[0]);
  close(stopPipe_[1]);
}

template <typename T, typename F>
T TBatchRunner::OnGuiThread(F call, T answerWhenStopping) {
  auto answer = std::make_shared<std::optional<T>>();
  std::unique_lock lock(mutex_);
  if (stopping_) return answerWhenStopping;
  QMetaObject::invokeMethod(
      this,
      [this, answer, call = std::move(call)] {
        T value = call();
        std::lock_guard lock(mutex_);
        *answer = std::move(value);
        answered_.notify_all();
      },
      Qt::QueuedConnection);
  answered_.wait(lock, [&] { return answer->has_value() || stopping_; });
  return answer->has_value() ? std::move(**answer) : answerWhenStopping;
}

template <typename F>
void TBatchRunner::PostToGuiThread(F call) {
  std::lock_guard lock(mutex_);
  if (!stopping_) QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

Choices TBatchRunner::ReadChoices() { return questions_.CurrentChoices(); }

void TBatchRunner::Start(std::vector<std::string> names) {
  if (Busy()) {
    // Never disturb the running batch: this one comes next.
    waiting_.push_back(std::move(names));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
  }
  batchNames_ = names;
  // An addition that would lead outputs into other folders, or an output
  // folder that is not there and cannot be made: the batch does not start,
  // and nothing is touched.
  const Choices choices = ReadChoices();
  // A folder may hold photos: it counts as one.
  const bool mayHoldPhotos = std::any_of(names.begin(), names.end(), [](const std::string& name) {
    std::error_code error;
    return IsPhotoName(name) || std::filesystem::is_directory(name, error);
  });
  std::string refusal = AdditionRefusal(choices.Addition);
  if (refusal.empty() && mayHoldPhotos) refusal = MakeOutputFolder(choices.OutputFolder);
  if (!refusal.empty() && mayHoldPhotos) {
    Refuse(refusal);
    return;
  }
  report_.clear();
  stopAfterFilesInProgress_ = false;
  std::error_code noThread;
  const bool started = batchThread_.Start([this, names = std::move(names)] {
    BatchThreadHost host(*this);
    // A file that fails is reported at the end and the next one starts: one
    // bad file must not cost the rest of the batch. Closing the window stops it.
    const BatchOutcome outcome =
        BatchDriver(host, jobs_, &overwriteConfirmed_).Run(names, ErrorPolicy::ContinueAfterError, workers_);
    PostToGuiThread([this, outcome] { Finish(outcome); });
  }, &noThread);
  if (!started) Refuse(CannotStartBatch(noThread));
}

void TBatchRunner::Refuse(const std::string& refusal) {
  BatchOutcome refused;
  refused.Failures.push_back({std::string(), refusal});
  refused.Stopped = true;
  emit BatchEnded(refused, {});
  StartNextWaiting();
}

void TBatchRunner::Finish(const BatchOutcome& outcome) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
  }
  batchThread_.Join();
  const std::vector<TReportLine> report = std::exchange(report_, {});
  emit BatchEnded(outcome, report);
  StartNextWaiting();
}

void TBatchRunner::StartNextWaiting() {
  if (waiting_.empty() || batchThread_.Running()) return;
  std::vector<std::string> next = std::move(waiting_.front());
  waiting_.pop_front();
  Start(std::move(next));
}

void TBatchRunner::DropWaiting() { waiting_.clear(); }

void TBatchRunner::StopAndWait() {
  waiting_.clear();
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      stopping_ = true;
      // The pipe holds its byte from now on: a wait for the tools ends at once.
      [[maybe_unused]] const ssize_t written = write(stopPipe_[1], "", 1);
    }
    answered_.notify_all();
  }
  batchThread_.Join();
  // The batch's own end did not reach the window.
  if (busy_) {
    busy_ = false;
    emit BusyChanged(false);
  }
}

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TBatchRunner: runs the window's batches on a thread of their own, one at a
// time, each on its workers (BatchDriver); a batch started while another
// runs waits and follows it. The jobs reach
// the window only through the runner: it carries their calls over to the
// GUI thread and turns them into signals there. The two questions (the
// choices as they stand, the overwrite question) are the window's
// functions (TBatchQuestions), called on the GUI thread while the batch
// waits for their answer.
#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/batch/BatchDriver.h"
#include "app/batch/Progress.h"
#include "app/choices/Choices.h"
#include "app/ui/ReportLine.h"
#include "threads/ThreadGroup.h"

// What the runner asks its window, on the GUI thread.
struct TBatchQuestions {
  // The choices as the controls hold them now.
  std::function<Choices()> CurrentChoices;
  // "Do you want to overwrite the files?", for the batch of these names:
  // true for Yes.
  std::function<bool(const std::vector<std::string>& names)> AskOverwrite;
  // The question before a batch whose outputs would replace files this
  // program did not write, in the core's words: true for Yes. Unset: No.
  std::function<bool(const std::string& question)> AskReplaceExisting;
};

class TBatchRunner : public QObject {
  Q_OBJECT

 public:
  // `workers`: files of a batch that run at once.
  TBatchRunner(BatchJobs jobs, int workers, TBatchQuestions questions, QObject* parent = nullptr);
  // Stops as StopAndWait does.
  ~TBatchRunner() override;

  // Starts a batch of these names, or lets it wait behind the one that runs.
  // A batch that would put an addition holding a "/" or a control character
  // (AdditionRefusal) into its names, or whose output folder is missing and
  // cannot be made (MakeOutputFolder), does not start: it finishes at once
  // with that message.
  void Start(std::vector<std::string> names);
  // Forgets the batches that wait.
  void DropWaiting();
  // Lets the running batch end once its files in progress are done: no
  // further file of it starts.
  void StopAfterFilesInProgress() { stopAfterFilesInProgress_ = true; }
  // A batch runs or waits.
  bool Busy() const { return batchThread_.Running() || !waiting_.empty(); }
  // Stops the running batch (its files in hand are abandoned or finished,
  // as each job next looks at the stop request) and waits for its end,
  // without processing any event: its questions are answered at once (the
  // choices it last read, No to overwriting) and nothing more reaches the
  // window. No batch starts after it.
  void StopAndWait();

  // The overwrite question's Yes, kept from batch to batch: set before the
  // first batch (the stored one), read between batches.
  bool OverwriteConfirmed() const { return overwriteConfirmed_; }
  void SetOverwriteConfirmed(bool yes) { overwriteConfirmed_ = yes; }
  const TProgress& Progress() const { return progress_; }
  // The names of the batch that runs, or that ended last (GUI thread).
  const std::vector<std::string>& BatchNames() const { return batchNames_; }

 signals:
  // The name addition becomes this text (after a No: "_").
  void AdditionReplaced(const std::string& addition);
  void ProgressChanged(const TProgress& progress);
  // The busy cursor on and off around a batch's work.
  void BusyChanged(bool busy);
  // A batch has ended or was refused; `report` names each file that failed,
  // was written with a warning or was skipped, in the order of the names.
  void BatchEnded(const BatchOutcome& outcome, const std::vector<TReportLine>& report);

 private:
  class BatchThreadHost;

  // Runs `call` on the GUI thread and waits for its result; once stopping,
  // `answerWhenStopping` at once.
  template <typename T, typename F>
  T OnGuiThread(F call, T answerWhenStopping);
  // Queues `call` to the GUI thread, in order; nothing once stopping.
  template <typename F>
  void PostToGuiThread(F call);

  Choices ReadChoices();
  // A batch that does not start: it finishes at once with `refusal`.
  void Refuse(const std::string& refusal);
  void Finish(const BatchOutcome& outcome);
  void StartNextWaiting();

  BatchJobs jobs_;
  const int workers_;
  const TBatchQuestions questions_;
  bool overwriteConfirmed_ = false;  // while a batch runs, its own
  TThreadGroup batchThread_;  // the running batch's, until it is joined
  std::deque<std::vector<std::string>> waiting_;

  // GUI thread only.
  TProgress progress_;
  std::vector<TReportLine> report_;
  std::vector<std::string> batchNames_;
  bool busy_ = false;

  std::mutex mutex_;
  std::condition_variable answered_;
  bool stopping_ = false;  // guarded by mutex_
  std::atomic<bool> stopAfterFilesInProgress_{false};  // for the running batch
  int stopPipe_[2] = {-1, -1};  // readable once stopping
};

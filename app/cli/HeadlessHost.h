// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The JobHost of headless mode: the choices are the command line's, the
// overwrite question is answered by them (--overwrite), progress goes to
// stderr when that is a terminal, and a stop signal asks the batch to stop
// (its stop view, read on any thread).
#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "app/batch/JobHost.h"
#include "app/batch/Progress.h"
#include "app/cli/StopSignals.h"

class THeadlessHost : public JobHost, private TStopView {
 public:
  // `stopSignals` (may be null: no stop requests) outlives the host.
  THeadlessHost(const Choices& choices, bool showProgress, std::ostream& err,
                const TStopSignals* stopSignals = nullptr);

  Choices CurrentChoices() override { return choices_; }
  bool AskOverwrite() override;
  bool AskReplaceExisting(const std::string&) override { return choices_.ReplaceExisting; }
  void SetAddition(const std::string& addition) override { choices_.Addition = addition; }

  void SetProgressMaximum(int maximum) override;
  void SetProgressPosition(int position) override;
  void StepProgress() override;

  // The progress line is cleared as the batch ends.
  void ShowBusy(bool busy) override;

  // One line on stderr, control characters written out (PrintableText);
  // clears the progress line first.
  void ShowError(const std::string& message);
  // "FILE: warning: MESSAGE", "FILE: MESSAGE" and "NAME: skipped (...)" on stderr.
  void ReportWarning(const std::string& fileName, const std::string& message) override;
  void ReportFailure(const std::string& fileName, const std::string& message) override;
  void ReportSkipped(const std::string& name, const std::string& reason) override;

  const TStopView& Stops() override { return *this; }

  const TProgress& Progress() const { return progress_; }

  // --quiet: warnings and skipped names are not shown, failures are.
  void SetFailuresOnly(bool failuresOnly) { failuresOnly_ = failuresOnly; }
  // --verbose: a line for each file whose quality the file-size limit chose.
  void SetVerbose(bool verbose) { verbose_ = verbose; }
  void ReportQuality(const std::string& fileName, int quality) override;

 private:
  bool StopRequested() const override { return stopSignals_ != nullptr && stopSignals_->Received() != 0; }
  int StopDescriptor() const override { return stopSignals_ != nullptr ? stopSignals_->Descriptor() : -1; }

  void DrawProgress();
  void ClearProgress();

  Choices choices_;
  bool showProgress_;
  std::ostream& err_;
  const TStopSignals* stopSignals_;
  TProgress progress_;
  bool progressShown_ = false;
  bool failuresOnly_ = false;
  bool verbose_ = false;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();  // of the batch's files
};

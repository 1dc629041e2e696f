// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/HeadlessHost.h"

#include "app/batch/ProgressCounts.h"
#include "files/PrintableText.h"
#include "messages/Messages.h"

// Writes a batch's messages and its single progress line to one stream without letting them run
// into each other. The reports are worded here and go through ShowError, which wipes the progress
// line, writes the message and draws the line again. That line is redrawn in place with a carriage
// return, and progressShown_ records whether there is one to wipe. SetProgressMaximum has to come
// before the steps, because nothing is drawn while the maximum is 0. The stream is held by
// reference and must outlive the host.
THeadlessHost::THeadlessHost(const Choices& choices, bool showProgress, std::ostream& err,
                             const TStopSignals* stopSignals)
    : choices_(choices),
      showProgress_(showProgress),
      err_(err),
      stopSignals_(stopSignals) {}

bool THeadlessHost::AskOverwrite() {
  if (!choices_.Overwrite)
    ShowError(Message(MessageId::AdditionEmptyUnderscore));
  return choices_.Overwrite;
}

void THeadlessHost::SetProgressMaximum(int maximum) {
  progress_.SetMaximum(maximum);
  // Time left is reckoned from here, not from the host's construction, so time spent before the
  // batch's files does not count as work on them.
  started_ = std::chrono::steady_clock::now();
}

void THeadlessHost::SetProgressPosition(int position) { progress_.SetPosition(position); }

void THeadlessHost::StepProgress() {
  progress_.Step();
  DrawProgress();
}

void THeadlessHost::ShowBusy(bool busy) {
  if (!busy) ClearProgress();
}

void THeadlessHost::ShowError(const std::string& message) {
  ClearProgress();
  // Names hold any byte: one line a message, and nothing for the terminal to obey.
  err_ << PrintableText(message) << '\n' << std::flush;
  DrawProgress();
}

void THeadlessHost::ReportWarning(const std::string& fileName, const std::string& message) {
  if (failuresOnly_) return;
  ShowError(Message(MessageId::FileWarning, fileName, message));
}

void THeadlessHost::ReportFailure(const std::string& fileName, const std::string& message) {
  ShowError(Message(MessageId::FileFailed, fileName, message));
}

void THeadlessHost::ReportQuality(const std::string& fileName, int quality) {
  if (verbose_) ShowError(Message(MessageId::FileQualityChosen, fileName, quality));
}

void THeadlessHost::ReportSkipped(const std::string& name, const std::string& reason) {
  if (failuresOnly_) return;
  ShowError(Message(MessageId::FileSkipped, name, reason));
}

void THeadlessHost::DrawProgress() {
  if (!showProgress_ || progress_.Maximum() == 0) return;
  // "12 of 40, 30%, 1:10 left"; the end of a longer line drawn before is
  // cleared.
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started_;
  const std::string timeLeft = TimeLeftText(progress_, elapsed.count());
  const std::string counts =
      timeLeft.empty() ? Message(MessageId::ProgressLine, FilesDoneText(progress_), PercentDone(progress_))
                       : Message(MessageId::ProgressLineWithTimeLeft, FilesDoneText(progress_), PercentDone(progress_),
                                 timeLeft);
  err_ << "\rskalora-resize: " << counts << "\033[K" << std::flush;
  progressShown_ = true;
}

void THeadlessHost::ClearProgress() {
  // Without this check the escape codes would also reach a stream on which no progress was drawn,
  // such as a redirected file.
  if (!progressShown_) return;
  err_ << "\r\033[K" << std::flush;
  progressShown_ = false;
}

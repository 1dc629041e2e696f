// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// JobHost: what a batch needs of whoever runs it (the main window, headless
// mode, or a test's fake). The batch driver calls it from the one thread
// that runs the batch, and from no other; the jobs never see it (they get
// their order and a work handle: FileOrder.h, FileWork.h). The one part
// that the workers read, on any thread, is its stop view (Stops()). In the
// window the batch runs on a thread of its own and every call is carried
// over to the GUI thread (the questions wait for their answer).
#pragma once

#include <string>

#include "app/batch/FileWork.h"
#include "app/choices/Choices.h"

class JobHost {
 public:
  virtual ~JobHost() = default;

  // The choices as they stand now: read as the batch starts (the jobs take
  // what holds for the whole batch from there) and anew for every file.
  virtual Choices CurrentChoices() = 0;

  // "Do you want to overwrite the files?" (title "Confirm", Yes/No).
  // True for Yes; No or closing the box give false.
  virtual bool AskOverwrite() = 0;
  // The question of ExistingOutputs.h, its text as the core words it
  // (ReplaceExistingQuestion), asked once a batch before anything is
  // written: true for Yes. No by default.
  virtual bool AskReplaceExisting(const std::string& /*question*/) { return false; }
  // Puts a new text into the name-addition field (after No: "_").
  virtual void SetAddition(const std::string& addition) = 0;

  // The progress bar (Minimum 0, Step 1), with its clamping rules.
  virtual void SetProgressMaximum(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void StepProgress() = 0;

  // The busy cursor: on as a batch starts, off as it ends.
  virtual void ShowBusy(bool busy) = 0;

  // A file that was written although its data is damaged, with the words of
  // the library or the tool that read it; a file that failed; and a name
  // the batch skips (with the reason): in input order, once the names
  // before it are done.
  virtual void ReportWarning(const std::string& fileName, const std::string& message) = 0;
  virtual void ReportFailure(const std::string& /*fileName*/, const std::string& /*message*/) {}
  virtual void ReportSkipped(const std::string& /*name*/, const std::string& /*reason*/) {}
  // The quality a written file got where its job chose it (the file-size
  // limit: TFileResult::Quality), after its warnings.
  virtual void ReportQuality(const std::string& /*fileName*/, int /*quality*/) {}

  // The batch is to end once the files in progress are done (the window was
  // closed): no further file starts, and those in hand are finished.
  virtual bool StopAfterFilesInProgress() { return false; }

  // The stop requests, which the batch looks at before every file and the
  // jobs between their steps, on any thread. None by default.
  virtual const TStopView& Stops() {
    static const TStopView never;
    return never;
  }
};

// What the batch driver and the jobs need of whoever runs them: the main
// window, headless mode, or a test's fake. The jobs run the same code in
// all three; only this interface differs. Below it, the two errors by which
// a job tells the driver how to go on.
//
// The batch driver calls its host from the one thread that runs the batch;
// the jobs, which run on the batch's worker threads, reach it only through
// a host of their own file (TFileHost), except for StopRequested and
// StopDescriptor, which must therefore answer on any thread. In the window
// the batch runs on a thread of its own and every call is carried over to
// the GUI thread (the blocking ones wait for the answer).
#pragma once

#include <stdexcept>
#include <string>

#include "app/choices/Choices.h"

class JobHost {
 public:
  virtual ~JobHost() = default;

  // The choices as they stand now: read at the start of a batch (the jobs
  // take what holds for the whole batch from there) and anew for every
  // file.
  virtual Choices CurrentChoices() = 0;

  // "Do you want to overwrite the files?" (title "Confirm", Yes/No).
  // True for Yes; No or closing the box give false.
  virtual bool AskOverwrite() = 0;
  // Puts a new text into the name-addition field (after No: "_").
  virtual void SetAddition(const std::string& addition) = 0;

  // The progress bar (Minimum 0, Step 1), with its clamping rules.
  virtual void SetProgressMaximum(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void StepProgress() = 0;

  // Busy cursor on and off around a batch.
  virtual void BatchStarted() = 0;
  virtual void BatchFinished() = 0;

  // A file that was written although its data is damaged, with the words of
  // the library or the tool that read it.
  virtual void ReportWarning(const std::string& fileName, const std::string& message) = 0;
  // A file that failed, and a name the batch skips (with the reason): in
  // input order, once the files before it are done.
  virtual void ReportFailure(const std::string& /*fileName*/, const std::string& /*message*/) {}
  virtual void ReportSkipped(const std::string& /*name*/, const std::string& /*reason*/) {}

  // The run is to stop (headless mode: a stop signal came). The batch looks
  // before every file, the jobs between their steps.
  virtual bool StopRequested() { return false; }
  // A descriptor that becomes readable once a stop is requested, so that a
  // wait for child processes ends at once; -1 when there is none.
  virtual int StopDescriptor() { return -1; }
  // The batch is to end once the files in progress are done (the window was
  // closed): no further file starts, and those in hand are finished.
  virtual bool StopAfterFilesInProgress() { return false; }
};

// A file that one of the external tools could not convert. The batch goes
// on with the next file; the failure is reported at the end.
class ToolFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a job throws when it sees a stop request: the file in hand is
// abandoned (nothing of it is written) and the batch ends. It is not a
// failure of that file.
class EStopped : public std::runtime_error {
 public:
  EStopped() : std::runtime_error("stopped") {}
};

inline void ThrowIfStopRequested(JobHost& host) {
  if (host.StopRequested()) throw EStopped();
}

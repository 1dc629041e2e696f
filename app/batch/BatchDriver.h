// The batch driver: walks a list of dropped or command-line names, hands
// every ".jpg" and ".jpeg" file to the job of the active page, and keeps
// the progress bar and the busy cursor. The jobs plug in through BatchJobs,
// so the window, headless mode and tests all run this same walk.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/batch/JobHost.h"
#include "app/batch/WorkingState.h"

struct BatchJobs {
  // Once per batch, before the first name, whatever the active page, with
  // the Filter as the batch starts.
  std::function<void(WorkingState&, ResizeFilter filter)> PrepareResampleBatch;
  // One file on the "Resample" page / on any other page. Each takes
  // kStepsPerFile progress steps (FileSteps.h), or throws.
  std::function<void(WorkingState&, JobHost&, const std::string& fileName)> ResampleFile;
  std::function<void(WorkingState&, JobHost&, const std::string& fileName)> ConvertWithTools;
};

enum class ErrorPolicy {
  StopAtError,        // the window: an error ends the batch at that file (ToolFailure does not)
  ContinueAfterError  // headless mode: every failure is noted and the batch goes on
};

struct FileFailure {
  std::string FileName;
  std::string Message;
};

struct BatchOutcome {
  std::vector<FileFailure> Failures;  // in list order
  bool Stopped = false;               // the last failure ended the batch
  bool Interrupted = false;           // a stop request ended the batch (EStopped)
  int Processed = 0;                  // JPEG files whose job returned normally
};

// True when the extension of the name's last component is ".jpg" or ".jpeg"
// in any ASCII letter case. "/" is the only separator: "\" and ":" are
// ordinary characters in a file name here.
bool HasJpegExtension(const std::string& name);

class BatchDriver {
 public:
  BatchDriver(WorkingState& state, JobHost& host, BatchJobs jobs);

  // Runs one batch. The busy cursor and the progress position are reset at
  // the end on every path, also after an error that stopped the batch. The
  // batch's names (TBatchOutputs) are in state.BatchOutputs while it runs.
  // A stop request is looked at before every file; it ends the batch, as
  // does EStopped from a job.
  BatchOutcome Run(const std::vector<std::string>& names, ErrorPolicy policy);

 private:
  WorkingState& state_;
  JobHost& host_;
  BatchJobs jobs_;
};

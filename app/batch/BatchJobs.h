// The jobs as a batch sees them, and what it hands the job of each file.
// The batch knows no job: the jobs make each worker's way to run a file,
// with the working objects they keep for it (NewWorker), which the batch
// holds without looking inside and calls with every file of that worker.
// What the batch itself gives a file (the file's host and its stop, the
// claims, the memory budget, the overwrite answer) comes with the file.
#pragma once

#include <functional>
#include <string>

#include "app/batch/BatchOutputs.h"
#include "app/batch/JobHost.h"
#include "app/batch/MemoryBudget.h"
#include "app/choices/Choices.h"

// What the batch gives the job of one file. A job that runs on its own (in
// a test or a benchmark) gets a name and a host only.
struct TBatchFile {
  std::string Name;
  // The file's own host: the choices as the file started (its addition
  // settled), its progress steps and warnings, and the stop requests
  // (StopRequested, StopDescriptor).
  JobHost& Host;
  // The batch's names, as this file's worker claims them: Claim before
  // anything is written. None on its own.
  TBatchOutputs* Outputs = nullptr;
  // The memory the batch's files share. None on its own.
  TMemoryBudget* Memory = nullptr;
  // Outputs may replace their inputs: the overwrite question's Yes, in this
  // batch or an earlier one. A job on its own, which asks the question
  // itself (SettleAddition), notes its Yes here.
  bool OverwriteConfirmed = false;
};

// One worker's way to run a file, with the working objects that the jobs
// keep for it from one file to the next. Called on that worker's thread
// only; takes kStepsPerFile progress steps (FileSteps.h), or throws.
using JobWorker = std::function<void(TBatchFile& file)>;

struct BatchJobs {
  // Once per batch on the batch's thread, before the first name, whatever
  // the names: the choices as the batch starts, of which the jobs take what
  // holds for the whole batch. Unset: nothing to take.
  std::function<void(const Choices& atStart)> StartBatch;
  // The way to run files of one worker among `workers` that run at once,
  // made as the batch starts (after StartBatch), one for each worker.
  std::function<JobWorker(int workers)> NewWorker;
};

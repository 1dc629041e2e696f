// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The batch driver: walks a list of dropped or command-line names, hands
// every ".jpg" and ".jpeg" file to the jobs, and keeps the progress bar and
// the busy cursor. The jobs plug in through BatchJobs, so the window,
// headless mode and tests all run this same walk. Several files may run at
// once, each on a worker of its own; the host still hears of them one after
// another, in input order.
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "app/batch/BatchJobs.h"
#include "app/batch/JobHost.h"

enum class ErrorPolicy {
  StopAtError,        // an error ends the batch at that file (EToolFailure does not)
  ContinueAfterError  // the window and headless mode: every failure is noted and the batch goes on
};

// How far a folder among the names is taken: its photos and those of its
// subfolders (the window, and headless mode unless told --no-recurse), or
// its own photos only.
enum class FolderWalk { WithSubfolders, OwnPhotosOnly };

struct FileFailure {
  std::string FileName;
  std::string Message;
};

struct BatchOutcome {
  std::vector<FileFailure> Failures;  // in list order
  bool Stopped = false;               // a failure ended the batch
  bool Interrupted = false;           // a stop request ended the batch (EStopped, or no further file started)
  int Processed = 0;                  // JPEG files whose job returned normally
  int Skipped = 0;                    // names that are no JPEG file, or an earlier run's outputs
  // The folders of the processed files' outputs (OutputPlace), each once,
  // in list order.
  std::vector<std::string> Folders;
  // The output folder chosen for the batch, under which every output lies
  // (its subfolders mirroring the named folders'); empty: beside the
  // originals.
  std::string OutputFolder;
};

// Why a batch did not start when the system gave no thread for it.
std::string CannotStartBatch(const std::error_code& noThread);

// Why a batch whose outputs go where `choices` say leaves `name` alone by
// its name: it is no photo's name (IsPhotoName), or a photo other than JPEG
// on any page but "Resample" ("the Fixed Ratio page reads JPEG files
// only"); empty for a name it resizes. (Earlier outputs are known by their
// folder's record: PhotosOfNames.)
std::string SkipReason(const std::string& name, const Choices& choices);

class BatchDriver {
 public:
  // `overwriteConfirmed`: the overwrite question's Yes, which the caller
  // keeps from batch to batch (the window stores it), and which a Yes
  // during a batch sets; none: it holds for this driver's batches only.
  explicit BatchDriver(JobHost& host, BatchJobs jobs, bool* overwriteConfirmed = nullptr);
  // overwriteConfirmed_ may refer to the object's own answer.
  BatchDriver(const BatchDriver&) = delete;
  BatchDriver& operator=(const BatchDriver&) = delete;

  // Runs one batch on `workers` workers (at most one per JPEG file), each
  // with working objects of its own (BatchJobs::NewWorker). Each file gets
  // its order (TFileOrder: the choices as they stand when it starts, its
  // output place, the overwrite answer) and a work handle (TFileWork), and
  // hands back its result.
  //
  // The names to skip (SkipReason) are decided once, with the choices as
  // the batch starts; a skipped name is no input of the batch for
  // TBatchOutputs. The host is called from the thread that calls Run only:
  // progress steps, warnings, failures and skipped names reach it in input
  // order, and every name done moves the bar by kStepsPerFile (FileSteps.h).
  // The overwrite question is asked (SettleAddition) before the file that needs
  // it starts, and at most once: later files with an empty addition take
  // the first answer. The jobs take what holds for the whole batch from the
  // choices as it starts (BatchJobs::StartBatch), before the first name.
  //
  // The busy cursor and the progress position are reset at the end on every
  // path, also after an error that stopped the batch. A stop request
  // (its Stops(), StopAfterFilesInProgress) is looked at before every
  // file; it ends the batch, as does EStopped from a job, and so does an
  // error under StopAtError: no further file starts, the files in progress
  // end as their jobs end them.
  //
  // A folder among the names stands for its photos (PhotosOfNames, as far
  // as `walk` says); with an output folder, a photo found in a subfolder
  // goes into the same subfolder under it.
  BatchOutcome Run(const std::vector<std::string>& names, ErrorPolicy policy, int workers = 1,
                   FolderWalk walk = FolderWalk::WithSubfolders);

 private:
  JobHost& host_;
  BatchJobs jobs_;
  bool ownAnswer_ = false;
  bool& overwriteConfirmed_;  // the caller's, or ownAnswer_
};

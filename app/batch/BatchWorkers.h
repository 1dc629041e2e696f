// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The walk of one batch over its names with its files on workers: the
// batch's own thread makes each JPEG file's order (TFileOrder) and starts
// it on an idle worker, each worker with working objects of its own, and
// passes the files' steps and results on to the host in input order while
// it waits (see BatchDriver::Run, which sets the batch up around it).
#pragma once

#include <string>
#include <vector>

#include "app/batch/BatchDriver.h"
#include "app/batch/FolderPhotos.h"

// What the walk works with, as BatchDriver::Run has set the batch up.
struct TBatchSetUp {
  JobHost& Host;
  const BatchJobs& Jobs;
  ErrorPolicy Policy;
  TBatchOutputs& Outputs;    // the batch's names
  TMemoryBudget& Memory;     // what its files may take at once
  bool& OverwriteConfirmed;  // the overwrite question's Yes
  bool ReplaceExisting;      // the agreement to replace files in the way (ExistingOutputs.h)
};

// Runs `names` on `workers` workers (0 when there is no file to resize
// among them), each made by batch.Jobs.NewWorker. A name with a SkipReason
// is skipped with it, one with a Failure fails with it. The names'
// Subfolders, their places under a named folder, an output folder mirrors
// (made as needed, never through a link). Throws std::runtime_error when
// not even one worker's thread can start.
BatchOutcome RunOnWorkers(const TBatchSetUp& batch, const std::vector<TBatchName>& names, int workers);

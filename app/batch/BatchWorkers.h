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

// What the walk works with, as BatchDriver::Run has set the batch up.
struct TBatchSetUp {
  JobHost& Host;
  const BatchJobs& Jobs;
  ErrorPolicy Policy;
  TBatchOutputs& Outputs;    // the batch's names
  TMemoryBudget& Memory;     // what its files may take at once
  bool& OverwriteConfirmed;  // the overwrite question's Yes
};

// Runs `names` on `workers` workers (0 when there is no file to resize
// among them), each made by batch.Jobs.NewWorker. A name with a reason in
// `skipReasons` (one for each name) is skipped with it. `subfolders` (one
// for each name) are the names' places under a named folder, which an
// output folder mirrors (made as needed). Throws std::runtime_error when
// not even one worker's thread can start.
BatchOutcome RunOnWorkers(const TBatchSetUp& batch, const std::vector<std::string>& names,
                          const std::vector<std::string>& subfolders, const std::vector<std::string>& skipReasons,
                          int workers);

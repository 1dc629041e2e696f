// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The jobs as a batch sees them. The batch knows no job: the jobs make each
// worker's way to run a file, with the working objects they keep for it
// (NewWorker), which the batch holds without looking inside and calls with
// every file of that worker: the file's order in, its result out.
#pragma once

#include <functional>

#include "app/batch/FileOrder.h"
#include "app/batch/FileResult.h"
#include "app/batch/FileWork.h"
#include "app/choices/Choices.h"

// One worker's way to run a file, with the working objects that the jobs
// keep for it from one file to the next. Called on that worker's thread
// only, with the file's order and the work handle the batch lends it; it
// never calls the batch's host. A job that throws instead of returning a
// result ends as TFileResult::OfThrown says.
using JobWorker = std::function<TFileResult(const TFileOrder& order, TFileWork& work)>;

struct BatchJobs {
  // Once per batch on the batch's thread, before the first name, whatever
  // the names: the choices as the batch starts, of which the jobs take what
  // holds for the whole batch. Unset: nothing to take.
  std::function<void(const Choices& atStart)> StartBatch;
  // The way to run files of one worker among `workers` that run at once,
  // made as the batch starts (after StartBatch), one for each worker.
  std::function<JobWorker(int workers)> NewWorker;
};

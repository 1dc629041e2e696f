// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own jobs, as a batch takes them: the resample job for the
// "Resample" page, the tool job for any other, each worker with a working
// state of its own.
#pragma once

#include <memory>

#include "app/batch/BatchJobs.h"
#include "app/jobs/WorkingState.h"

// The jobs over `setup`, which they share with the caller (the window finds
// the tools, headless mode checks the Filter): each batch takes its Filter
// into it as it starts (PrepareResampleBatch), and each worker's state is
// made from it (WorkerState).
BatchJobs DefaultBatchJobs(std::shared_ptr<JobSetup> setup);

// The working state of a worker among `workers` that run at once, from
// `setup`: with more than one, each file resizes on its worker's thread
// alone.
WorkingState WorkerState(const JobSetup& setup, int workers);

// One file with the job of the page its choices name: the resample job for
// "Resample", the tool job for any other page (and for none).
TFileResult RunJobOfPage(WorkingState& state, const TFileOrder& order, TFileWork& work);

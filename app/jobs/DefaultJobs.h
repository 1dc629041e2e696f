// The program's own jobs, as the batch driver takes them: the resample job
// for the "Resample" page, the tool job for any other.
#pragma once

#include "app/batch/BatchDriver.h"

BatchJobs DefaultBatchJobs();

// The program's own jobs, as the batch driver takes them: the resample job
// for the "Resample" page, the tool job for any other, and the overwrite
// question that both would ask, which the batch asks before a file starts.
#pragma once

#include "app/batch/BatchDriver.h"

BatchJobs DefaultBatchJobs();

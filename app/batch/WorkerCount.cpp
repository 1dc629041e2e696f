/*
 * Caps the default worker count: 8 usable cores give 8 workers, 128 give 64.
 */
#include "app/batch/WorkerCount.h"

#include <algorithm>

#include "threads/Cores.h"

int DefaultWorkerCount() { return std::min(UsableCores(), kMaxWorkers); }

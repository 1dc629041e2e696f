// How many files of a batch run at once.
#pragma once

// The most a batch runs at once, whatever is asked: every worker holds
// one file's pictures.
inline constexpr int kMaxWorkers = 64;

// The number of cores this process may run on (its CPU affinity, so a run
// under taskset or in a limited container counts what it has), at least 1
// and at most kMaxWorkers.
int DefaultWorkerCount();

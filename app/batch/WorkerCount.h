// How many files of a batch run at once.
#pragma once

// The most a batch runs at once, whatever is asked: every worker holds
// one file's pictures.
inline constexpr int kMaxWorkers = 64;

// One worker for each core this process may run on (UsableCores), at most
// kMaxWorkers.
int DefaultWorkerCount();

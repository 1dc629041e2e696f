// How many cores the program's work may spread over: the one place that
// asks the system.
#pragma once

// The cores this process may run on: its CPU affinity, so that a run under
// taskset or in a limited container counts what it has (else the
// processor's cores as the library counts them); at least 1.
int UsableCores();

/*
 * Counts the affinity mask's cores, else asks the library.
 */
#include "threads/Cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

int UsableCores() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
  // The library may answer 0 when it cannot tell.
  return std::max(cores, 1);
}

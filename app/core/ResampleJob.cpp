// Stand-in until the resample job is built: every file reports that the
// method is not available, so nothing is written.
#include "app/core/ResampleJob.h"

#include <stdexcept>

void PrepareResampleBatch(WorkingState&, int) {}

void ProcessResampleFile(WorkingState&, JobHost&, const std::string&) {
  throw std::runtime_error("Resampling is not available yet");
}

/*
 * Hands over the jobs' functions by position, so their order must match BatchJobs.
 */
#include "app/jobs/DefaultJobs.h"

#include "app/jobs/OverwriteQuestion.h"
#include "app/jobs/ResampleJob.h"
#include "app/jobs/ToolJob.h"

BatchJobs DefaultBatchJobs() {
  return {PrepareResampleBatch, ProcessResampleFile, ConvertWithTools, SettleAddition};
}

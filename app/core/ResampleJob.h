// The Resample page's job: chooses the resizing method once per batch and
// decodes, resizes and saves one file.
#pragma once

#include <string>

#include "app/core/JobHost.h"
#include "app/core/WorkingState.h"

void PrepareResampleBatch(WorkingState& state, int filterChoice);
void ProcessResampleFile(WorkingState& state, JobHost& host, const std::string& fileName);

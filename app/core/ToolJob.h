// The "Fixed Ratio (much faster)" page's job: djpeg scales the input down
// into a temporary PNM file, cjpeg compresses that into the output.
#pragma once

#include <string>

#include "app/core/JobHost.h"
#include "app/core/WorkingState.h"

// Converts one file with the tools at state.DjpegPath and state.CjpegPath,
// taking three progress steps. The output lies beside the input, named with
// the addition in front (extension kept as it is). A tool that fails, or a
// missing scale ratio, throws ToolFailure after the three steps and leaves
// no output and no temporary file; an existing file of the output's name,
// the input included, is replaced only by a complete output. A tool that
// was not found or cannot be started at all throws std::runtime_error.
void ConvertWithTools(WorkingState& state, JobHost& host, const std::string& fileName);

// The "Fixed Ratio (much faster)" page's job: djpeg scales the input down
// and hands the picture through a pipe to cjpeg, which compresses it into
// the output (through this program where the photo choices ask for it:
// ToolPipeline.h). No scratch file.
#pragma once

#include <cstdint>
#include <string>

#include "app/batch/BatchJobs.h"
#include "app/jobs/WorkingState.h"

// Converts one file, `file`, with the tools at state.DjpegPath and
// state.CjpegPath.
// First the program reads the file's header itself (refusing anything but a
// regular JPEG file, and pictures above choices.MaxPixels) and claims the
// output in file.Outputs; then both tools run at once, djpeg's output
// piped into cjpeg (djpeg with the JPEG object's memory ceiling and scan
// cap), and cjpeg writes into the output's unnamed temporary file. A picture
// that its EXIF says is stored on its side or mirrored (choices.AutoOrient)
// is turned upright between the tools; the colour profile and the photo
// information that the choices carry are put in after cjpeg's JFIF header,
// as on the Resample page (OutputSegments). The
// output lies beside the input, named with the addition in front (extension
// kept as it is; with an empty addition it replaces the input). Once the
// addition is settled and the tools are there, the file's three progress
// steps are taken on every way out.
//
// A file that fails (header, conflict, a tool's failure, a missing scale
// ratio, damaged data with choices.Strict) throws ToolFailure and leaves no
// output and no temporary file; an existing file of the output's name is
// replaced only by a complete output. A tool's warnings (exit code 2) are
// reported through JobHost::ReportWarning once the file is written. Missing
// tools, or a tool that cannot be started at all, throw std::runtime_error.
// A stop request kills both tools and throws EStopped.
void ConvertWithTools(WorkingState& state, TBatchFile& file);

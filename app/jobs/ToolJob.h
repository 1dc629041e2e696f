// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Fixed Ratio (much faster)" page's job: djpeg scales the input down
// and hands the picture through a pipe to cjpeg, which compresses it into
// the output (through this program where the photo choices ask for it:
// ToolPipeline.h). No scratch file.
#pragma once

#include <cstdint>
#include <string>

#include "app/batch/FileOrder.h"
#include "app/batch/FileResult.h"
#include "app/batch/FileWork.h"
#include "app/jobs/WorkingState.h"

// Converts one file, its `order` (choices as order.FileChoices), with the
// tools at state.DjpegPath and state.CjpegPath.
// First the program reads the file's header itself (refusing anything but a
// regular JPEG file, and pictures above choices.MaxPixels) and claims the
// output through `work`; then both tools run at once, djpeg's output
// piped into cjpeg (djpeg with the JPEG object's memory ceiling and scan
// cap), and cjpeg writes into the output's unnamed temporary file. A picture
// that its EXIF says is stored on its side or mirrored (choices.AutoOrient)
// is turned upright between the tools; the colour profile and the photo
// information that the choices carry are put in after cjpeg's JFIF header,
// as on the Resample page (OutputSegments). The output goes to the order's
// place (beside the input: in its absolute folder). Three progress steps a
// file.
//
// A file that fails (header, conflict, a tool's failure, a missing scale
// ratio, damaged data with choices.Strict) ends as JobEnd::FileFailed
// (EToolFailure inside) and leaves no output and no temporary file; an
// existing file of the output's name is replaced only by a complete output.
// A tool's warnings (exit code 2) come back in the result of the written
// file. Missing tools, or a tool that cannot be started at all, end as
// JobEnd::Failed. A stop request kills both tools and ends as
// JobEnd::Stopped.
TFileResult ConvertWithTools(WorkingState& state, const TFileOrder& order, TFileWork& work);

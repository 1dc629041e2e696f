// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The Fixed Ratio page's two tools at work: djpeg decodes the input at a
// reduced scale, cjpeg compresses the picture. Where nothing is to be done
// in between, djpeg writes straight into cjpeg through a pipe and cjpeg
// straight into the output. A picture to be turned upright comes to this
// program from djpeg whole, and goes on to cjpeg turned (and converted to
// sRGB where its colours ask for it); an output that
// gets segments (the photo choices) comes back from cjpeg to this program.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/jobs/ChildProcess.h"
#include "colour/ColourTransform.h"
#include "image/Orientation.h"

struct TToolRoute {
  // Not TopLeft: djpeg's picture is turned upright from this orientation.
  TOrientation Turn = TOrientation::TopLeft;
  // djpeg's standard input: the input file, open.
  int InputDescriptor = -1;
  // Where cjpeg writes (the output's temporary file); -1: its output comes
  // back to this program (TToolRun::Output).
  int OutputDescriptor = -1;
  // The most bytes this program takes from either tool: more fail the run.
  std::size_t MaxBytes = 0;
  // When given: djpeg's picture is converted to sRGB (after the turn).
  std::optional<TColourTransform> ToSrgb;
  // djpeg's picture comes to this program whole and stays in
  // TToolRun::Picture, so that cjpeg can compress it again
  // (RunCjpegOnPicture): the search for the quality whose file fits.
  bool KeepPicture = false;
};

struct TToolRun {
  ChildResult Djpeg;
  // None: cjpeg was not started, because djpeg failed or its picture could
  // not be turned (TurnFailure says why).
  std::optional<ChildResult> Cjpeg;
  std::string TurnFailure;
  // cjpeg's output, when the route brings it back.
  std::vector<std::uint8_t> Output;
  // The picture cjpeg read, when the route keeps it (PNM, upright, in the
  // output's colours).
  std::vector<std::uint8_t> Picture;
  bool OutputTooLarge = false;
  // A stop came (`cancel` became readable): the tools were killed.
  bool Stopped = false;
};

// Runs djpeg (`djpegArgs`, reading the route's input file from standard
// input, writing its picture to standard output) and cjpeg (`cjpegArgs`,
// reading it from standard input) in `workDir` along the route. Throws std::runtime_error when a tool cannot be started at all.
TToolRun RunTools(const std::vector<std::string>& djpegArgs, const std::vector<std::string>& cjpegArgs,
                  const std::string& workDir, const TToolRoute& route, int cancel);

// cjpeg (`cjpegArgs`) once more on the picture a run kept, its output back;
// Djpeg is left as it was not run.
TToolRun RunCjpegOnPicture(const std::vector<std::string>& cjpegArgs, const std::string& workDir,
                           std::span<const std::uint8_t> picture, std::size_t maxBytes, int cancel);

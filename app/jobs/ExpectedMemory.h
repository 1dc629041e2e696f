// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// What one file's work takes at most, worked out from its header before the
// work starts, for the run's memory budget (TMemoryBudget). Generous rather
// than exact: what counts is that a picture of gigabytes is seen as one.
#pragma once

#include <cstdint>
#include <string>

#include "app/choices/Choices.h"
#include "app/jobs/TargetSize.h"
#include "image/JpegImage.h"

// How the output is encoded, as far as its memory goes.
struct TOutputEncoding {
  // Optimized tables or a progressive output: the encoder keeps every
  // coefficient of the picture until its last pass.
  bool HoldsCoefficients = false;
  bool FullChroma = false;  // 4:4:4
  bool Gray = false;
};

// The Resample page: the held file, the coefficients of a multi-scan file,
// the whole decoded picture when it is decoded whole (turned upright first)
// and the resize's work picture, as wide as the output and as high as the
// picture (in linear light of floats), the output and its encoding (with
// every coefficient, when the encoder keeps them).
std::uint64_t ResampleMemory(const TJPEGImage::THeader& header, std::uint64_t fileBytes, bool decodedWhole,
                             TPictureSize output, bool linearLight = false, TOutputEncoding encoding = {});

// The Fixed Ratio page: the held file, djpeg's coefficients of a multi-scan
// file, djpeg's picture at the ratio, twice, when this program turns it
// upright between the tools, and cjpeg's coefficients of that picture when
// it codes in more than one pass (optimized tables, progressive).
std::uint64_t ToolMemory(const TJPEGImage::THeader& header, std::uint64_t fileBytes, bool turned, ScaleRatio ratio,
                         bool cjpegHoldsPicture = false);

// Reading a file before its header is known: its bytes, and the room
// beside them that every file's work takes.
std::uint64_t ReadingMemory(std::uint64_t fileBytes);

// "the file needs about 2455 MiB, more than the run's memory budget of 1000 MiB"
std::string MemoryRefusal(std::uint64_t needed, std::uint64_t budget);

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/StripePlan.h"

#include <algorithm>

#include "threads/Cores.h"
#include "trace/Trace.h"

namespace {

// A picture smaller than this is not worth a second thread.
constexpr long long kMinPixelsForThread = 1 << 18;

}  // namespace

int ThreadsFor(const StreamOptions& options, const TJPEGImage::THeader& header) {
  if (options.Threads > 0) {
    Trace("threads", options.Threads, " as asked");
    return options.Threads;
  }
  const int cores = UsableCores();
  const long long pixels = static_cast<long long>(header.Width) * header.Height;
  const int threads = cores >= 2 && pixels >= kMinPixelsForThread ? 2 : 1;
  Trace("threads", threads, " (usable cores ", cores, ", pixels ", pixels, ")");
  return threads;
}

// Grayscale rows cannot be passed over (see TJPEGImage::DecodeRows).
bool StripesPay(const TJPEGImage::THeader& header) {
  return header.Height >= 2 && !header.MultipleScans && (header.Components == 3 || header.Components == 4);
}

int SplitRow(int height, int upperPercent) {
  int split = height * upperPercent / 100;
  if (height >= 32) split = (split + 8) / 16 * 16;
  return std::clamp(split, 1, height - 1);
}

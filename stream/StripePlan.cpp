#include "stream/StripePlan.h"

#include <algorithm>

#include "threads/Cores.h"

namespace {

// A picture smaller than this is not worth a second thread.
constexpr long long kMinPixelsForThread = 1 << 18;

}  // namespace

int ThreadsFor(const StreamOptions& options, const TJPEGImage::THeader& header) {
  if (options.Threads > 0) return options.Threads;
  return UsableCores() >= 2 && static_cast<long long>(header.Width) * header.Height >= kMinPixelsForThread ? 2 : 1;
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

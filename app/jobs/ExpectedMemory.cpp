// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/ExpectedMemory.h"

#include <algorithm>

#include "messages/Messages.h"

namespace {

// The libraries' own row buffers and tables, the contributor lists, the
// decoder's bands: a few MB, counted generously.
constexpr std::uint64_t kBesideThePictures = std::uint64_t{64} << 20;
// 64 coefficients of two bytes for each block.
constexpr std::uint64_t kCoefficientBytesPerBlock = 128;
constexpr std::uint64_t kBytesPerPixel = 3;

std::uint64_t Pixels(std::uint64_t width, std::uint64_t height) { return width * height; }

std::uint64_t Coefficients(const TJPEGImage::THeader& header) {
  return header.MultipleScans ? header.Blocks * kCoefficientBytesPerBlock : 0;
}

int Denominator(ScaleRatio ratio) {
  switch (ratio) {
    case ScaleRatio::Half: return 2;
    case ScaleRatio::Quarter: return 4;
    case ScaleRatio::Eighth: return 8;
    default: return 1;
  }
}

}  // namespace

std::uint64_t ResampleMemory(const TJPEGImage::THeader& header, std::uint64_t fileBytes, bool decodedWhole,
                             TPictureSize output, bool linearLight, TOutputEncoding encoding) {
  const auto width = static_cast<std::uint64_t>(header.Width), height = static_cast<std::uint64_t>(header.Height);
  const auto outWidth = static_cast<std::uint64_t>(output.Width), outHeight = static_cast<std::uint64_t>(output.Height);
  std::uint64_t bytes = kBesideThePictures + fileBytes + Coefficients(header);
  if (decodedWhole) {
    // The whole picture, a gray one's stored rows too, and the work picture
    // (the upright height is the longer of the two sides at most), of floats
    // in linear light.
    bytes += Pixels(width, height) * (kBytesPerPixel + (header.Components == 1 ? 1 : 0));
    bytes += Pixels(outWidth, std::max(width, height)) * kBytesPerPixel * (linearLight ? sizeof(float) : 1);
  }
  // The output and its encoding (never near its pixels' bytes).
  const std::uint64_t outputPixels = Pixels(outWidth, outHeight);
  bytes += 2 * outputPixels * kBytesPerPixel;
  // A coefficient of two bytes for each sample: three samples a pixel at
  // 4:4:4, one and a half at 4:2:0, one in gray.
  if (encoding.HoldsCoefficients)
    bytes += encoding.Gray ? 2 * outputPixels : encoding.FullChroma ? 6 * outputPixels : 3 * outputPixels;
  return bytes;
}

std::uint64_t ToolMemory(const TJPEGImage::THeader& header, std::uint64_t fileBytes, bool turned, ScaleRatio ratio,
                         bool cjpegHoldsPicture) {
  const auto denominator = static_cast<std::uint64_t>(Denominator(ratio));
  const std::uint64_t scaled = Pixels((static_cast<std::uint64_t>(header.Width) + denominator - 1) / denominator,
                                      (static_cast<std::uint64_t>(header.Height) + denominator - 1) / denominator) *
                               kBytesPerPixel;
  std::uint64_t bytes = kBesideThePictures + fileBytes + Coefficients(header);
  // Turned: the stored picture and the upright one, then cjpeg's output.
  if (turned) bytes += 3 * scaled;
  // A 16-bit coefficient for every sample, 4:4:4 at most.
  if (cjpegHoldsPicture) bytes += 2 * scaled;
  return bytes;
}

std::uint64_t ReadingMemory(std::uint64_t fileBytes) { return kBesideThePictures + fileBytes; }

std::string MemoryRefusal(std::uint64_t needed, std::uint64_t budget) {
  constexpr int kMiB = 20;
  return Message(MessageId::FileNeedsMoreMemory, (needed + (std::uint64_t{1} << kMiB) - 1) >> kMiB, budget >> kMiB);
}

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/SampledSize.h"

#include <algorithm>

namespace {

// The sample of EstimatedFileSize: every kSampledBand-th band of kBandRows
// rows (the rows of a block row at 4:2:0), from pictures of kSampledFrom
// rows on; smaller ones cost little to encode whole.
constexpr int kBandRows = 16;
constexpr int kSampledBand = 8;
constexpr int kSampledFrom = 512;

}  // namespace

std::optional<std::uint64_t> EstimatedFileSize(const TJPEGImage& jpeg, const TBitmap& picture,
                                               std::span<const TJpegSegment> segments) {
  if (picture.Height() < kSampledFrom || picture.PixelFormat() != pf24bit) return std::nullopt;
  const int bands = picture.Height() / (kBandRows * kSampledBand);
  TBitmap sample;
  sample.SetSize(picture.Width(), bands * kBandRows);
  const std::size_t rowBytes = static_cast<std::size_t>(picture.Width()) * 3;
  for (int band = 0; band < bands; ++band)
    for (int row = 0; row < kBandRows; ++row)
      std::copy_n(picture.ScanLine(band * kBandRows * kSampledBand + row), rowBytes,
                  sample.ScanLine(band * kBandRows + row));
  TJPEGImage encoder;
  encoder.JpegQuality = jpeg.JpegQuality;
  encoder.FullChroma = jpeg.FullChroma;
  encoder.GrayOutput = jpeg.GrayOutput;
  encoder.OptimizeCoding = jpeg.OptimizeCoding;
  encoder.ProgressiveOutput = jpeg.ProgressiveOutput;
  encoder.TakeBitmapByExchange(sample);
  encoder.EncodeKeepingPicture();
  std::uint64_t segmentBytes = 0;
  for (const TJpegSegment& segment : segments) segmentBytes += 4 + segment.Data.size();
  return segmentBytes + encoder.HeldData().size() * static_cast<std::uint64_t>(picture.Height()) /
                            static_cast<std::uint64_t>(bands * kBandRows);
}

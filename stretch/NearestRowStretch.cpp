// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stretch/NearestRowStretch.h"

#include <algorithm>
#include <cassert>
#include <cstring>

// Resizes a picture by nearest pixel from bands of source rows. Start turns both axes into step
// tables, keeps the column table and reduces the row table to one source row per target row. That
// list never decreases, so NextNeededRow and Take can search it by halving. Both read what Start
// set, so Start has to come first.
NearestRowStretch::NearestRowStretch(TBitmap& target) : target_(target) {}

void NearestRowStretch::Start(int sourceWidth, int sourceHeight) {
  const TSourceWindow window = window_.value_or(TSourceWindow::Whole(sourceWidth, sourceHeight));
  const int width = window.Width, height = window.Height;
  assert(width >= 1 && height >= 1 && target_.Width() >= 1 && target_.Height() >= 1);
  height_ = sourceHeight;
  windowX_ = window.X;
  target_.SetPixelFormat(pf24bit);
  const int targetWidth = target_.Width();
  const int targetHeight = target_.Height();

  // The target plane (0, 0), (w - 1, 0), (0, h - 1) over the source plane
  // (0, 0), (W - 1, 0), (0, H - 1), as TStretchBitmap::MapPlanes builds them.
  std::int32_t count = 0;
  xSteps_.assign(static_cast<std::size_t>(AxisStepCount(0, targetWidth - 1, 0, 0)), TAxisStep{});
  // Five columns onto three give offsets 0, 2, 4; two onto four give 0, 0, 1, 1.
  BuildAxisSteps(0, targetWidth - 1, 0, 0, width - 1, count, xSteps_);
  std::vector<TAxisStep> ySteps(static_cast<std::size_t>(AxisStepCount(0, 0, 0, targetHeight - 1)), TAxisStep{});
  BuildAxisSteps(0, 0, 0, targetHeight - 1, height - 1, count, ySteps);
  sampledRows_.resize(ySteps.size());
  // Rows become absolute source rows here, while column offsets stay relative to the window until
  // Take adds windowX_.
  for (std::size_t k = 0; k < ySteps.size(); ++k) sampledRows_[k] = window.Y + ySteps[k].Offset;
  identityColumns_ = true;
  for (std::size_t j = 0; j < xSteps_.size() && identityColumns_; ++j)
    identityColumns_ = xSteps_[j].Offset == static_cast<std::int32_t>(j);
}

int NearestRowStretch::NextNeededRow(int row) const {
  // With sampled rows 0, 2, 4, row 3 yields 4 and row 5 yields height_, the full source height
  // even with a window.
  const auto next = std::lower_bound(sampledRows_.begin(), sampledRows_.end(), row);
  return next == sampledRows_.end() ? height_ : *next;
}

void NearestRowStretch::Take(const TRowBand& band, int first, int count) const {
  const auto columns = static_cast<std::int32_t>(xSteps_.size());
  const std::size_t lineBytes = xSteps_.size() * 3;
  // The target rows that sample these source rows follow each other.
  auto k = static_cast<std::size_t>(std::lower_bound(sampledRows_.begin(), sampledRows_.end(), first) -
                                    sampledRows_.begin());
  // Target rows sharing a sample all fall into the same call, so the line before, when copied, was
  // already written by this loop.
  for (; k < sampledRows_.size() && sampledRows_[k] < first + count; ++k) {
    const std::int32_t sample = sampledRows_[k];
    std::uint8_t* to = target_.ScanLine(static_cast<int>(k));
    // Two target rows that sample one source row are the same bytes.
    if (k > 0 && sampledRows_[k - 1] == sample)
      std::memcpy(to, target_.ScanLine(static_cast<int>(k) - 1), lineBytes);
    else
      CopySampledLine(to, band.Row(sample - first) + 3 * static_cast<std::ptrdiff_t>(windowX_), xSteps_.data(),
                      columns, identityColumns_);
  }
}

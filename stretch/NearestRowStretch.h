// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// NearestRowStretch: the nearest-pixel resize (TStretchBitmap from the whole
// source onto the whole target, see StretchBitmap.h) for a source that
// arrives a band of rows at a time, top to bottom, while it is decoded.
//
// The step tables are those that TStretchBitmap builds for the two whole
// planes, so every target row samples the same source row and columns and
// gets the same bytes. Only the sampled source rows are needed; the decoder
// may leave out the others.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "image/Bitmap.h"
#include "image/RowReceiver.h"
#include "image/SourceWindow.h"
#include "stretch/AxisSteps.h"
#include "stretch/CopyPixels.h"

class NearestRowStretch {
 public:
  // `target` has its size already (at least 1 × 1) and must outlive the object.
  explicit NearestRowStretch(TBitmap& target);

  // Before Start: only this window of the source is resized, as if it were
  // the whole source ("Fill box"): the step tables are those of the
  // window's planes, their rows and columns counted from its corner.
  void CropSource(const TSourceWindow& window) { window_ = window; }
  // The source's size (both at least 1): the step tables; makes the target
  // 24-bit.
  void Start(int width, int height);
  // The first source row at or below `row` that a target row samples; the
  // source's height when none does. Safe to call while Take runs.
  int NextNeededRow(int row) const;
  // Source rows first .. first + count - 1, in the band's rows 0 .. count - 1:
  // every target row that samples one of them. Calls for different source
  // rows may run at the same time (stripes of the picture on two threads).
  void Take(const TRowBand& band, int first, int count) const;

 private:
  TBitmap& target_;
  std::optional<TSourceWindow> window_;
  int height_ = 0;
  int windowX_ = 0;  // the window's first column
  std::vector<TAxisStep> xSteps_;
  std::vector<std::int32_t> sampledRows_;  // per target row, non-decreasing
  bool identityColumns_ = false;
};

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TWorkRows: the rows of the horizontal pass's result that the vertical pass
// may still read, as a window that moves down the picture.
//
// A target row reads a few dozen work rows at most, and the rows come from
// the top down, so the rows above the first one that any target row still
// to be made reads are dropped to make room for the next ones, instead of
// keeping the whole height: a 12 MP photo to 600 pixels keeps about a
// hundred rows, 200 KB, where it would hold 5.4 MB, and fresh memory costs
// more to touch than the work done in it. Rows keep their index in the
// picture (see PlaneView::FirstRow). A pixel is three bytes (sRGB values)
// or three floats (linear light, see LightPasses.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/PixelBuffer.h"
#include "resample/Passes.h"

class TWorkRows {
 public:
  // Holds no row; the next row to come is `first`, of `width` pixels of
  // `pixelBytes` bytes each.
  void Restart(int width, int first, int pixelBytes = 3);
  // The rows held: Begin() .. End() - 1.
  int Begin() const { return begin_; }
  int End() const { return end_; }
  // Room for rows End() .. End() + count - 1, which the caller writes
  // through the plane returned (its row 0 is row End()); the rows from
  // `keepFrom` on stay, those above it may be dropped. End() grows by count.
  OutputPlane Append(int count, int keepFrom);
  // Rows begin .. end - 1 of `from`, which holds them, appended.
  void AppendCopy(const TWorkRows& from, int begin, int end);
  // The rows held, each at its index in the picture.
  InputPlane View() const;

  std::size_t CapacityBytes() const { return rows_.Capacity(); }
  // Every byte of the memory set to `value`: for tests that must show that
  // no row of an earlier call stands in for one left out.
  void Fill(std::uint8_t value);

 private:
  std::uint8_t* RowAt(int row) { return rows_.Data() + (row - begin_) * stride_; }
  const std::uint8_t* RowAt(int row) const { return rows_.Data() + (row - begin_) * stride_; }

  PixelBuffer rows_;
  std::ptrdiff_t stride_ = 0;
  int width_ = 0;
  int pixelBytes_ = 3;
  int begin_ = 0;
  int end_ = 0;
};

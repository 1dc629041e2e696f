// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resample/WorkRows.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// Rows start on cache lines, as the vertical pass reads them in long runs.
constexpr std::ptrdiff_t kRowAlignment = 64;
// The fewest rows that the memory holds once it holds any: with room for
// more rows than a target row reads, dropping rows moves a part of what
// comes, not all of it.
constexpr std::size_t kFewestRows = 64;

}  // namespace

void TWorkRows::Restart(int width, int first, int pixelBytes) {
  assert(width >= 1 && pixelBytes >= 1);
  width_ = width;
  pixelBytes_ = pixelBytes;
  stride_ = (pixelBytes * static_cast<std::ptrdiff_t>(width) + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  begin_ = end_ = first;
}

OutputPlane TWorkRows::Append(int count, int keepFrom) {
  assert(count >= 1 && stride_ > 0);
  const auto rowsFor = [&](int rows) { return static_cast<std::size_t>(rows) * static_cast<std::size_t>(stride_); };
  const int keep = std::clamp(keepFrom, begin_, end_);
  if (rowsFor(end_ - begin_ + count) > rows_.Capacity() && keep > begin_) {
    std::memmove(rows_.Data(), RowAt(keep), rowsFor(end_ - keep));
    begin_ = keep;
  }
  const std::size_t needed = rowsFor(end_ - begin_ + count);
  if (needed > rows_.Capacity()) {
    // The buffer keeps the bytes of its size on growing: that of the rows held.
    rows_.Resize(rowsFor(end_ - begin_));
    rows_.Resize(std::max(needed, rowsFor(kFewestRows)), true);
  }
  const int first = end_;
  end_ += count;
  return {RowAt(first), stride_, width_, count};
}

void TWorkRows::AppendCopy(const TWorkRows& from, int begin, int end) {
  if (begin >= end) return;
  assert(from.begin_ <= begin && end <= from.end_ && from.width_ == width_ && from.pixelBytes_ == pixelBytes_);
  const OutputPlane rows = Append(end - begin, begin_);
  for (int row = begin; row < end; ++row)
    std::memcpy(rows.Row(row - begin), from.RowAt(row), static_cast<std::size_t>(pixelBytes_) * static_cast<std::size_t>(width_));
}

InputPlane TWorkRows::View() const { return {rows_.Data(), stride_, width_, end_ - begin_, begin_}; }

void TWorkRows::Fill(std::uint8_t value) {
  if (rows_.Capacity() != 0) std::memset(rows_.Data(), value, rows_.Capacity());
}

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resample/StretchMemory.h"

#include <cstddef>

namespace {

// Work rows of more bytes than this are given back after the call instead of
// being kept for the next one.
constexpr std::size_t kKeepWorkBytes = std::size_t{64} << 20;

}  // namespace

void StretchMemory::TrimAfterUse() {
  std::size_t bytes = static_cast<std::size_t>(Work.Stride()) * static_cast<std::size_t>(Work.Height()) +
                      SeamRows.CapacityBytes();
  for (const TWorkRows& rows : LaneRows) bytes += rows.CapacityBytes();
  if (bytes <= kKeepWorkBytes) return;
  Work = TBitmap();
  for (TWorkRows& rows : LaneRows) rows = TWorkRows();
  SeamRows = TWorkRows();
  Lists.Release();
  Scratch.clear();
}

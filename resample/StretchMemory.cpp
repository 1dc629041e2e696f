// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resample/StretchMemory.h"

#include <cstddef>

namespace {

// A work bitmap larger than this is given back after the call instead of
// being kept for the next one.
constexpr std::size_t kKeepWorkBytes = std::size_t{64} << 20;

}  // namespace

void StretchMemory::TrimAfterUse() {
  if (static_cast<std::size_t>(Work.Stride()) * static_cast<std::size_t>(Work.Height()) <= kKeepWorkBytes) return;
  Work = TBitmap();
  Lists.Release();
  Scratch.clear();
}

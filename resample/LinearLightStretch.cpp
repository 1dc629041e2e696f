// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resample/LinearLightStretch.h"

#include <algorithm>

#include "resample/FilteredRowStretch.h"

namespace {

// Source rows handed to the stretch at a time: whole groups of the vector
// horizontal pass, so few work rows are held at once.
constexpr int kBandRows = 16;

}  // namespace

void LinearLightStretch(const TBitmap& source, TBitmap& target, FilterKernel kernel, float radius,
                        StretchMemory& memory, StretchPath path) {
  const int width = source.Width(), height = source.Height();
  if (width < 1 || height < 1 || target.Width() < 1 || target.Height() < 1) return;
  FilteredRowStretch stretch(target, kernel, radius, memory, path, WeightNorm::DividedBySum, StretchLight::Linear);
  stretch.Start(width, height);
  stretch.PrepareLists(true);
  const std::ptrdiff_t stride = height > 1 ? source.ScanLine(1) - source.ScanLine(0) : 0;
  for (int first = 0; first < height; first += kBandRows) {
    const int count = std::min(kBandRows, height - first);
    // The stretch only reads the band's rows.
    const TRowBand band{const_cast<std::uint8_t*>(source.ScanLine(first)), stride, count};
    stretch.Take(band, first, count);
  }
}

void LinearLightStretch(const TBitmap& source, TBitmap& target, FilterKernel kernel, float radius,
                        StretchPath path) {
  StretchMemory memory;
  LinearLightStretch(source, target, kernel, radius, memory, path);
}

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The plain passes: the definition of the output bytes. The vector passes
// must match them byte for byte (see the differential test).
#include <cmath>

#include "resample/Passes.h"

namespace {

using Extended = long double;

// Running totals of one output pixel's three bytes, zero at the start, so a list without entries
// stores 0, 0, 0.
struct PixelSums {
  float Sum[3] = {0.0f, 0.0f, 0.0f};

  void Add(const std::uint8_t* pixel, float weight) {
    // The product is formed in long double, but the total narrows to float after each entry, so
    // the order of the entries can change the result.
    for (int b = 0; b < 3; ++b) Sum[b] = static_cast<float>(Sum[b] + Extended(pixel[b]) * weight);
  }

  void Store(std::uint8_t* pixel) const {
    for (int b = 0; b < 3; ++b) {
      const float sum = Sum[b];
      // Clamp before converting: a float outside the byte's range has no defined conversion to
      // uint8_t. In range, 2.5 gives 2 and 3.5 gives 4.
      if (sum > 255.0f) {
        pixel[b] = 255;
      } else if (sum < 0.0f) {
        pixel[b] = 0;
      } else {
        pixel[b] = static_cast<std::uint8_t>(std::nearbyint(sum));  // ties to even
      }
    }
  }
};

}  // namespace

// `first` is the pixel numbered firstIndex, and `step` is the distance in bytes between
// contributors. With firstIndex 10, an entry with SourceIndex 12 reads at first + 2 * step.
void ReferencePixel(const ContributorList& list, const std::uint8_t* first, std::ptrdiff_t step,
                    std::uint8_t* out, int firstIndex) {
  PixelSums sums;
  for (int e = 0; e < list.Count; ++e)
    sums.Add(first + (list.Entries[e].SourceIndex - firstIndex) * step, list.Entries[e].Weight);
  sums.Store(out);
}

void HorizontalPassReference(InputPlane source, OutputPlane work, const ContributorTable& columns,
                             int rowBegin, int rowEnd) {
  for (int r = rowBegin; r < rowEnd; ++r) {
    const std::uint8_t* from = source.Row(r);
    std::uint8_t* to = work.Row(r);
    // Contributors are neighbours in the row, hence a step of 3 bytes.
    for (int i = 0; i < work.Width; ++i) ReferencePixel(columns[i], from, 3, to + 3 * i);
  }
}

void VerticalPassReference(InputPlane work, OutputPlane target, const ContributorTable& rows,
                           int columnBegin, int columnEnd) {
  for (int k = columnBegin; k < columnEnd; ++k) {
    // Row0 holds row work.FirstRow, which ReferencePixel subtracts from each SourceIndex.
    const std::uint8_t* column = work.Row0 + 3 * k;
    std::uint8_t* out = target.Row0 + 3 * k;
    for (int i = 0; i < target.Height; ++i)
      ReferencePixel(rows[i], column, work.Step, out + i * target.Step, work.FirstRow);
  }
}

// Same arithmetic per pixel as VerticalPassReference, but the range limits target rows instead of
// columns.
void VerticalPassReferenceRows(InputPlane work, OutputPlane target, const ContributorTable& rows, int rowBegin,
                               int rowEnd) {
  for (int i = rowBegin; i < rowEnd; ++i) {
    std::uint8_t* out = target.Row(i);
    for (int k = 0; k < target.Width; ++k)
      ReferencePixel(rows[i], work.Row0 + 3 * k, work.Step, out + 3 * k, work.FirstRow);
  }
}

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The plain passes in linear light: the definition of their bytes. The
// vector passes must match them byte for byte (see the differential test).
#include <cmath>

#include "resample/LightPasses.h"
#include "resample/SrgbLight.h"

namespace {

// Adds the entries in list order, since each addition rounds and another order could end in a
// different float. The sums stay in light, neither clamped nor rounded to bytes. An empty list
// gives 0 in all three channels.
template <typename Sample>
void LightPixel(const ContributorList& list, const Sample* row, const float* light, float* out) {
  float sum[3] = {0.0f, 0.0f, 0.0f};
  for (int e = 0; e < list.Count; ++e) {
    // SourceIndex counts pixels, not samples: index 5 starts at sample 15.
    const Sample* pixel = row + 3 * list.Entries[e].SourceIndex;
    // std::fma rounds once per entry, as the vector lanes do; a separate multiply and add would
    // round twice and could differ in the last bit.
    for (int c = 0; c < 3; ++c) sum[c] = std::fma(light[pixel[c]], list.Entries[e].Weight, sum[c]);
  }
  for (int c = 0; c < 3; ++c) out[c] = sum[c];
}

template <typename Sample>
void HorizontalPass(PlaneView<const Sample> source, LightOutputPlane work, const ContributorTable& columns,
                    int rowBegin, int rowEnd) {
  for (int r = rowBegin; r < rowEnd; ++r) {
    const Sample* from = source.Row(r);
    float* to = work.Row(r);
    // The type of `from` picks the overload, and with it the table of light. `columns` needs a
    // list for each work column.
    for (int i = 0; i < work.Width; ++i) ReferenceLightPixel(columns[i], from, to + 3 * i);
  }
}

}  // namespace

void ReferenceLightPixel(const ContributorList& list, const std::uint8_t* row, float* out) {
  LightPixel(list, row, LightTables().LightOfByte, out);
}

// The sample itself is the index, so the table must cover all 65536 values.
void ReferenceLightPixel(const ContributorList& list, const std::uint16_t* row, float* out) {
  LightPixel(list, row, LightOfSample16(), out);
}

void HorizontalLightPassReference(InputPlane source, LightOutputPlane work, const ContributorTable& columns,
                                  int rowBegin, int rowEnd) {
  HorizontalPass(source, work, columns, rowBegin, rowEnd);
}

void HorizontalLightPassReference(DeepInputPlane source, LightOutputPlane work, const ContributorTable& columns,
                                  int rowBegin, int rowEnd) {
  HorizontalPass(source, work, columns, rowBegin, rowEnd);
}

// `work` must hold every row that the lists of rowBegin .. rowEnd - 1 name.
void VerticalLightPassReference(LightInputPlane work, OutputPlane target, const ContributorTable& rows, int rowBegin,
                                int rowEnd) {
  const SrgbLightTables& tables = LightTables();
  // Channels need no telling apart here: a width of 5 is 15 independent values.
  const int values = 3 * target.Width;
  for (int i = rowBegin; i < rowEnd; ++i) {
    const ContributorList& list = rows[i];
    std::uint8_t* out = target.Row(i);
    for (int v = 0; v < values; ++v) {
      float sum = 0.0f;
      for (int e = 0; e < list.Count; ++e) sum = std::fma(work.Row(list.Entries[e].SourceIndex)[v], list.Entries[e].Weight, sum);
      // The only rounding to bytes, after the whole sum.
      out[v] = LinearToSrgb(sum, tables);
    }
  }
}

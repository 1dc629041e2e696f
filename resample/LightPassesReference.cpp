// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The plain passes in linear light: the definition of their bytes. The
// vector passes must match them byte for byte (see the differential test).
#include <cmath>

#include "resample/LightPasses.h"
#include "resample/SrgbLight.h"

void ReferenceLightPixel(const ContributorList& list, const std::uint8_t* row, float* out) {
  const SrgbLightTables& tables = LightTables();
  float sum[3] = {0.0f, 0.0f, 0.0f};
  for (int e = 0; e < list.Count; ++e) {
    const std::uint8_t* pixel = row + 3 * list.Entries[e].SourceIndex;
    for (int c = 0; c < 3; ++c) sum[c] = std::fma(tables.LightOfByte[pixel[c]], list.Entries[e].Weight, sum[c]);
  }
  for (int c = 0; c < 3; ++c) out[c] = sum[c];
}

void HorizontalLightPassReference(InputPlane source, LightOutputPlane work, const ContributorTable& columns,
                                  int rowBegin, int rowEnd) {
  for (int r = rowBegin; r < rowEnd; ++r) {
    const std::uint8_t* from = source.Row(r);
    float* to = work.Row(r);
    for (int i = 0; i < work.Width; ++i) ReferenceLightPixel(columns[i], from, to + 3 * i);
  }
}

void VerticalLightPassReference(LightInputPlane work, OutputPlane target, const ContributorTable& rows, int rowBegin,
                                int rowEnd) {
  const SrgbLightTables& tables = LightTables();
  const int values = 3 * target.Width;
  for (int i = rowBegin; i < rowEnd; ++i) {
    const ContributorList& list = rows[i];
    std::uint8_t* out = target.Row(i);
    for (int v = 0; v < values; ++v) {
      float sum = 0.0f;
      for (int e = 0; e < list.Count; ++e) sum = std::fma(work.Row(list.Entries[e].SourceIndex)[v], list.Entries[e].Weight, sum);
      out[v] = LinearToSrgb(sum, tables);
    }
  }
}

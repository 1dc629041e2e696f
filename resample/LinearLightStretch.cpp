// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resample/LinearLightStretch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "resample/Contributors.h"

namespace {

using Extended = long double;

// sRGB's decoding curve for a value 0 to 1, in long double.
Extended Decode(Extended value) {
  return value <= 0.04045L ? value / 12.92L : std::pow((value + 0.055L) / 1.055L, 2.4L);
}

const std::array<float, 256>& LightOfBytes() {
  static const std::array<float, 256> light = [] {
    std::array<float, 256> table{};
    for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = static_cast<float>(Decode(b / 255.0L));
    return table;
  }();
  return light;
}

// Bounds[b - 1]: the light halfway (in sRGB values) between bytes b - 1
// and b, for b = 1 .. 255. Each lies strictly between the two bytes' light,
// far enough from either for the float rounding of any weighted sum of one
// byte's light to keep to that byte.
const std::array<float, 255>& Bounds() {
  static const std::array<float, 255> bounds = [] {
    std::array<float, 255> table{};
    for (int b = 1; b < 256; ++b) table[static_cast<std::size_t>(b - 1)] = static_cast<float>(Decode((b - 0.5L) / 255.0L));
    return table;
  }();
  return bounds;
}

// One pixel's light: the weighted sum of three channels at `first` +
// SourceIndex × `step` (in floats), added in list order.
void SumLight(const ContributorList& list, const float* first, std::ptrdiff_t step, float* out) {
  float sum[3] = {0.0f, 0.0f, 0.0f};
  for (int e = 0; e < list.Count; ++e) {
    const float* pixel = first + list.Entries[e].SourceIndex * step;
    for (int c = 0; c < 3; ++c)
      sum[c] = static_cast<float>(sum[c] + Extended(pixel[c]) * list.Entries[e].Weight);
  }
  for (int c = 0; c < 3; ++c) out[c] = sum[c];
}

}  // namespace

float SrgbToLinear(std::uint8_t value) { return LightOfBytes()[value]; }

std::uint8_t LinearToSrgb(float light) {
  const std::array<float, 255>& bounds = Bounds();
  // The number of bounds at or below the light is the byte.
  return static_cast<std::uint8_t>(std::upper_bound(bounds.begin(), bounds.end(), light) - bounds.begin());
}

void LinearLightStretch(const TBitmap& source, TBitmap& target, FilterKernel kernel, float radius) {
  const int width = source.Width(), height = source.Height();
  const int targetWidth = target.Width(), targetHeight = target.Height();
  if (width < 1 || height < 1 || targetWidth < 1 || targetHeight < 1) return;
  ContributorTable columns, rows;
  // Light is mixed with weights that add up to 1, whatever the choice of
  // weights for sRGB values: linear light is new, with no earlier pixels
  // to make again.
  columns.Build(width, targetWidth, kernel, radius, WeightNorm::DividedBySum);
  rows.Build(height, targetHeight, kernel, radius, WeightNorm::DividedBySum);

  // Across: each source row's light, then its target columns' light.
  const std::size_t workStride = static_cast<std::size_t>(targetWidth) * 3;
  std::vector<float> work(workStride * static_cast<std::size_t>(height));
  std::vector<float> light(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = source.ScanLine(y);
    for (std::size_t i = 0; i < light.size(); ++i) light[i] = SrgbToLinear(row[i]);
    float* out = work.data() + workStride * static_cast<std::size_t>(y);
    for (int x = 0; x < targetWidth; ++x) SumLight(columns[x], light.data(), 3, out + 3 * x);
  }

  // Down: each target row from the rows of light, back to sRGB bytes.
  float pixel[3];
  for (int y = 0; y < targetHeight; ++y) {
    std::uint8_t* out = target.ScanLine(y);
    for (int x = 0; x < targetWidth; ++x) {
      SumLight(rows[y], work.data() + 3 * x, static_cast<std::ptrdiff_t>(workStride), pixel);
      for (int c = 0; c < 3; ++c) out[3 * x + c] = LinearToSrgb(pixel[c]);
    }
  }
}

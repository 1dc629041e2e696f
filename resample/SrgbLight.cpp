// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resample/SrgbLight.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using Extended = long double;

// sRGB's decoding curve for a value 0 to 1, in long double.
Extended Decode(Extended value) {
  return value <= 0.04045L ? value / 12.92L : std::pow((value + 0.055L) / 1.055L, 2.4L);
}

SrgbLightTables BuildTables() {
  static_assert(std::bit_cast<std::uint32_t>(kDarkestLight) == kDarkestLightBits);
  static_assert(std::bit_cast<std::uint32_t>(1.0f) == kBrightestLightBits);
  SrgbLightTables tables{};
  for (int b = 0; b < 256; ++b) tables.LightOfByte[b] = static_cast<float>(Decode(b / 255.0L));
  // Each bound lies strictly between the two bytes' light, far enough from
  // either for the float rounding of any weighted sum of one byte's light
  // to keep to that byte.
  for (int b = 1; b < 256; ++b) tables.Bound[b - 1] = static_cast<float>(Decode((b - 0.5L) / 255.0L));
  tables.Bound[255] = std::numeric_limits<float>::infinity();
  if (!(tables.Bound[0] > kDarkestLight)) throw std::logic_error("the darkest light gives a byte above 0");
  std::uint32_t byte = 0;
  for (std::uint32_t s = 0; s <= kLightSteps; ++s) {
    const std::uint32_t start = kDarkestLightBits + (s << kLightStepShift);
    const std::uint32_t end = start + (1u << kLightStepShift);
    while (byte < 255 && std::bit_cast<std::uint32_t>(tables.Bound[byte]) <= start) ++byte;
    std::uint32_t reach = 1u << kLightStepShift;  // never
    // The last step holds the light 1 alone (clamped to it).
    if (s < kLightSteps && byte < 255 && std::bit_cast<std::uint32_t>(tables.Bound[byte]) < end) {
      reach = std::bit_cast<std::uint32_t>(tables.Bound[byte]) & kLightStepBits;
      if (byte < 254 && std::bit_cast<std::uint32_t>(tables.Bound[byte + 1]) < end)
        throw std::logic_error("two sRGB bounds in one step of light");
    }
    tables.Step[s] = byte | reach << 8;
  }
  return tables;
}

}  // namespace

const SrgbLightTables& LightTables() {
  static const SrgbLightTables tables = BuildTables();
  return tables;
}

const float* LightOfSample16() {
  // b / 255 and b × 257 / 65535 are the same number, and each division is
  // rounded once: the same long double, the same light.
  static const std::vector<float> light = [] {
    std::vector<float> table(65536);
    for (std::size_t v = 0; v < table.size(); ++v) table[v] = static_cast<float>(Decode(v / 65535.0L));
    return table;
  }();
  return light.data();
}

std::uint8_t LinearToSrgb(float light) { return LinearToSrgb(light, LightTables()); }

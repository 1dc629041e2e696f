// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resample/SrgbLight.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>

namespace {

using Extended = long double;

// sRGB's decoding curve for a value 0 to 1, in long double.
Extended Decode(Extended value) {
  return value <= 0.04045L ? value / 12.92L : std::pow((value + 0.055L) / 1.055L, 2.4L);
}

SrgbLightTables BuildTables() {
  SrgbLightTables tables{};
  for (int b = 0; b < 256; ++b) tables.LightOfByte[b] = static_cast<float>(Decode(b / 255.0L));
  // Each bound lies strictly between the two bytes' light, far enough from
  // either for the float rounding of any weighted sum of one byte's light
  // to keep to that byte.
  for (int b = 1; b < 256; ++b) tables.Bound[b - 1] = static_cast<float>(Decode((b - 0.5L) / 255.0L));
  tables.Bound[255] = std::numeric_limits<float>::infinity();
  int byte = 0;
  for (int s = 0; s <= kLightSteps; ++s) {
    const float start = static_cast<float>(s) / kLightSteps;
    while (byte < 255 && tables.Bound[byte] <= start) ++byte;
    tables.ByteOfStep[s] = byte;
    // The step holds one bound at most (see the header).
    if (s < kLightSteps && byte < 254 && tables.Bound[byte + 1] < static_cast<float>(s + 1) / kLightSteps)
      throw std::logic_error("two sRGB bounds in one step of light");
  }
  return tables;
}

}  // namespace

const SrgbLightTables& LightTables() {
  static const SrgbLightTables tables = BuildTables();
  return tables;
}

std::uint8_t LinearToSrgb(float light) { return LinearToSrgb(light, LightTables()); }

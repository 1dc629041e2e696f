// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// sRGB bytes and the light they stand for (IEC 61966-2-1), both ways, as
// tables that the plain and the vector passes of linear light read alike.
//
// A byte's light is a float of a table of 256. Light goes back to the byte
// whose interval holds it, from halfway below the byte to halfway above it
// in sRGB values; the 255 bounds between the intervals are floats of a
// table. Finding the byte takes no search: the light × kLightSteps, cut to
// a whole step, names a step of the light's range that holds one bound at
// most, because bounds lie further apart (1 / (255 × 12.92) at least, near
// black) than a step (1 / 4096); the step's first byte, plus one if the
// light is at or above the next bound, is the byte.
#pragma once

#include <cstdint>

// Steps of the light's range 0 to 1 (see above): a power of two, so that
// the light × kLightSteps is exact.
inline constexpr int kLightSteps = 4096;

// The tables, built once, on first use.
struct SrgbLightTables {
  float LightOfByte[256];
  // The byte of the light at the start of step s (s = 0 .. kLightSteps;
  // step kLightSteps holds the light 1 and above).
  std::int32_t ByteOfStep[kLightSteps + 1];
  // Bound[b]: the least light that gives byte b + 1, for b = 0 .. 254;
  // Bound[255] is infinite, so that no light gives 256.
  float Bound[256];
};
const SrgbLightTables& LightTables();

// The light that an sRGB byte stands for, 0 to 1.
inline float SrgbToLinear(std::uint8_t value) { return LightTables().LightOfByte[value]; }

// The sRGB byte of `light`: light below 0 is 0, at or above 1 is 255.
// SrgbToLinear's light comes back to its own byte.
std::uint8_t LinearToSrgb(float light);

// LinearToSrgb with the tables at hand: the vector passes take the same
// steps on their lanes (light × kLightSteps clamped to 0 .. kLightSteps,
// cut toward 0, the step's byte, compared with its bound).
inline std::uint8_t LinearToSrgb(float light, const SrgbLightTables& tables) {
  float scaled = light * static_cast<float>(kLightSteps);
  scaled = scaled < 0.0f ? 0.0f : scaled;
  scaled = scaled > static_cast<float>(kLightSteps) ? static_cast<float>(kLightSteps) : scaled;
  const std::int32_t byte = tables.ByteOfStep[static_cast<int>(scaled)];
  return static_cast<std::uint8_t>(byte + (light >= tables.Bound[byte] ? 1 : 0));
}

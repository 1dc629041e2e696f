// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// sRGB bytes and the light they stand for (IEC 61966-2-1), both ways, as
// tables that the plain and the vector passes of linear light read alike.
//
// A byte's light is a float of a table of 256. Light goes back to the byte
// whose interval holds it, from halfway below the byte to halfway above it
// in sRGB values: the number of the 255 bounds between the intervals (a
// table of floats) at or below the light. Finding it takes no search: the
// light's float bits, less those of kDarkestLight, shifted right by
// kLightStepShift, name a step of the light's range (a step is 1/128 of an
// octave), and bounds lie further apart (0.89 % of the light at least, at
// the top) than a step is wide (0.78 % at most), so a step holds one bound
// at most. Its entry gives the byte at the step's start and, for a step
// that holds a bound, the bound's low bits, which light of the same step
// reaches exactly when it reaches the bound (positive floats order as their
// bits do): one look-up, one comparison of integers.
#pragma once

#include <cstdint>
#include <cstring>

// Light below this gives byte 0 as all light below the first bound does;
// light at or above 1 gives 255.
inline constexpr float kDarkestLight = 1.0f / 16384;  // 2^-14
inline constexpr std::uint32_t kDarkestLightBits = 0x38800000;
inline constexpr std::uint32_t kBrightestLightBits = 0x3F800000;  // 1.0f
inline constexpr int kLightStepShift = 16;
inline constexpr int kLightSteps = (kBrightestLightBits - kDarkestLightBits) >> kLightStepShift;
// The low bits of a light within its step.
inline constexpr std::uint32_t kLightStepBits = (1u << kLightStepShift) - 1;

// The tables, built once, on first use.
struct SrgbLightTables {
  float LightOfByte[256];
  // Bound[b]: the least light that gives byte b + 1, for b = 0 .. 254;
  // Bound[255] is infinite, so that no light gives 256.
  float Bound[256];
  // For each step (the last one holds the light 1 alone): the byte at its
  // start | the low bits (kLightStepBits) at which light of the step gives
  // the next byte << 8, or 1 << kLightStepShift << 8 where it never does.
  std::uint32_t Step[kLightSteps + 1];
};
const SrgbLightTables& LightTables();

// The light that an sRGB byte stands for, 0 to 1.
inline float SrgbToLinear(std::uint8_t value) { return LightTables().LightOfByte[value]; }

// The light of each 16-bit sRGB sample (0 to 65535), by the curve and the
// arithmetic of LightOfByte's entries, so that the sample b × 257 has
// exactly the light of byte b: 65536 floats (256 KiB), built once, on first
// use, apart from the byte tables.
const float* LightOfSample16();
inline float SrgbToLinear16(std::uint16_t value) {
  return LightOfSample16()[value];
}

// The sRGB byte of `light`: light below the first bound is 0, at or above
// the last one 255. SrgbToLinear's light comes back to its own byte.
std::uint8_t LinearToSrgb(float light);

// LinearToSrgb with the tables at hand, in the steps that the vector passes
// take on their lanes.
inline std::uint8_t LinearToSrgb(float light, const SrgbLightTables& tables) {
  // Also light that is no number: the darkest, as the lanes' max takes it.
  float clamped = light > kDarkestLight ? light : kDarkestLight;
  clamped = clamped < 1.0f ? clamped : 1.0f;
  std::uint32_t bits;
  std::memcpy(&bits, &clamped, sizeof bits);
  const std::uint32_t entry = tables.Step[(bits - kDarkestLightBits) >> kLightStepShift];
  return static_cast<std::uint8_t>((entry & 0xFF) + ((bits & kLightStepBits) >= (entry >> 8) ? 1 : 0));
}

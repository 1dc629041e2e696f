// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Why the double evaluation gives the long double kernel's floats: every
// value the plain kernel rounds to float (pi t, sin(a) / a) is computed here
// in double within a few units of double's last place of the long double
// value, and rounded to float only when it lies more than kMargin such units
// from the middle between two floats. Then both round the same way. The
// rest (t / 3 and the product of two floats) is exact or correctly rounded
// on both sides. For one argument in about 2^20 the plain kernel is asked.
#include "resample/FastLanczos.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "resample/Kernels.h"

namespace {

// pi rounded to double; the long double kernel's pi is 1.2e-16 larger, which
// moves pi t by less than one unit of double's last place.
constexpr double kPiDouble = 3.14159265358979323846;

// How near the middle between two floats, in units of double's last place, a
// double may lie before the long double result could round the other way.
// The double results are within 3 such units of the long double ones.
constexpr std::uint64_t kMargin = 64;

// Below this |x| every factor of the kernel is 1 to float precision: sin(a)/a
// differs from 1 by a^2/6 < 2^-58, far below half a float's last place
// under 1 (2^-25).
constexpr float kFlatBelow = 0x1p-30f;

// The float nearest to d, if d (a normal float in size) is more than kMargin
// units of its last place away from a midpoint between two floats.
std::optional<float> SurelyRounded(double d) {
  constexpr int kDroppedBits = 52 - 23;  // significand bits of double that float drops
  constexpr std::uint64_t kDropped = (std::uint64_t{1} << kDroppedBits) - 1;
  constexpr std::uint64_t kMiddle = std::uint64_t{1} << (kDroppedBits - 1);
  const std::uint64_t dropped = std::bit_cast<std::uint64_t>(d) & kDropped;
  const std::uint64_t distance = dropped > kMiddle ? dropped - kMiddle : kMiddle - dropped;
  if (distance <= kMargin) return std::nullopt;
  return static_cast<float>(d);
}

// Sinc of a float t > 0: sin(a) / a with a the float nearest pi t.
std::optional<float> FastSinc(float t) {
  const std::optional<float> a = SurelyRounded(static_cast<double>(t) * kPiDouble);
  if (!a) return std::nullopt;
  const double angle = *a;
  return SurelyRounded(std::sin(angle) / angle);
}

}  // namespace

float Lanczos3KernelFast(float x) {
  const float t = std::fabs(x);
  if (!(t < 3.0f)) return 0.0f;
  if (t < kFlatBelow) return 1.0f;
  // t / 3 in float is t / 3 rounded once, as the long double quotient
  // rounded to float: a third of a float never lies near a midpoint.
  const float v = t / 3.0f;
  const std::optional<float> near = FastSinc(t);
  const std::optional<float> far = FastSinc(v);
  if (!near || !far) return Lanczos3Kernel(x);
  // Two floats multiply exactly in double, so this rounds once, as in long double.
  return static_cast<float>(static_cast<double>(*near) * *far);
}

FilterKernel KernelForWeights(FilterKernel kernel) {
  return kernel == Lanczos3Kernel ? Lanczos3KernelFast : kernel;
}

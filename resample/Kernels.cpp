// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The seven filter kernels. Formulas after Turkowski, "Filters for common
// resampling tasks" (Graphics Gems I, 1990), and Mitchell & Netravali,
// "Reconstruction filters in computer graphics" (SIGGRAPH 1988, B = C = 1/3).
//
// Each `float` local is a stored intermediate; everything between two stores
// is computed in long double and rounded once on assignment.
#include "resample/Kernels.h"

#include <cmath>

namespace {

using Extended = long double;

// pi to the precision of the 64-bit significand.
constexpr Extended kPi = 3.14159265358979323851L;

}  // namespace

float BoxKernel(float x) {
  // Half-open on the left: exactly one of two neighbours at distance 0.5 counts.
  return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f;
}

float TriangleKernel(float x) {
  const Extended t = std::fabs(x);
  if (t < 1) return static_cast<float>(1 - t);
  return 0.0f;
}

float HermiteKernel(float x) {
  const Extended t = std::fabs(x);
  if (t < 1) return static_cast<float>(t * t * (2 * t - 3) + 1);
  return 0.0f;
}

float BellKernel(float x) {
  const Extended t = std::fabs(x);
  if (t < 0.5L) return static_cast<float>(0.75L - t * t);
  if (t < 1.5L) {
    const float u = static_cast<float>(t - 1.5L);
    return static_cast<float>(0.5L * u * u);
  }
  return 0.0f;
}

float BSplineKernel(float x) {
  const Extended t = std::fabs(x);
  if (t < 1) {
    const float s = static_cast<float>(t * t);
    return static_cast<float>(0.5L * s * t - s + 2.0L / 3.0L);
  }
  if (t < 2) {
    const float u = static_cast<float>(2 - t);
    return static_cast<float>(Extended{u} * u * (1.0L / 6.0L) * u);
  }
  return 0.0f;
}

float Sinc(float x) {
  if (x == 0.0f) return 1.0f;
  const float a = static_cast<float>(x * kPi);
  return static_cast<float>(std::sin(Extended{a}) / a);
}

float Lanczos3Kernel(float x) {
  const float t = std::fabs(x);
  if (t < 3.0f) {
    const float v = static_cast<float>(Extended{t} / 3);
    return static_cast<float>(Extended{Sinc(t)} * Sinc(v));
  }
  return 0.0f;
}

float MitchellKernel(float x) {
  const Extended t = std::fabs(x);
  const float s = static_cast<float>(t * t);
  if (t < 1) {
    const float numerator = static_cast<float>(7 * t * s - 12 * Extended{s} + 16.0L / 3.0L);
    return static_cast<float>(numerator / 6);
  }
  if (t < 2) {
    const float numerator =
        static_cast<float>(-7.0L / 3.0L * t * s + 12 * Extended{s} - 20 * t + 32.0L / 3.0L);
    return static_cast<float>(numerator / 6);
  }
  return 0.0f;
}

const FilterEntry FilterTable[kFilterCount] = {
    {"Box", BoxKernel, 0.5f},
    {"Triangle", TriangleKernel, 1.0f},
    {"Hermite", HermiteKernel, 1.0f},
    {"Bell", BellKernel, 1.5f},
    {"B-Spline", BSplineKernel, 2.0f},
    {"Lanczos3", Lanczos3Kernel, 3.0f},
    {"Mitchell", MitchellKernel, 2.0f},
};

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The filter kernels and their table: known values, boundaries, symmetry.
#include "resample/Kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Pins the order, names, kernels and radii of FilterTable, on which other tests here rely: the
// known values have one column per table row, and the symmetry test leaves out row 0 because it is
// the box. Those two reach the kernels through the table; the tests between them call BoxKernel,
// MitchellKernel and Sinc directly. No state is shared, so the tests can run in any order.
TEST(FilterTable, NamesKernelsAndRadiiInOrder) {
  const struct {
    const char* name;
    FilterKernel kernel;
    float radius;
  } expected[kFilterCount] = {
      {"Box", BoxKernel, 0.5f},       {"Triangle", TriangleKernel, 1.0f}, {"Hermite", HermiteKernel, 1.0f},
      {"Bell", BellKernel, 1.5f},     {"B-Spline", BSplineKernel, 2.0f},  {"Lanczos3", Lanczos3Kernel, 3.0f},
      {"Mitchell", MitchellKernel, 2.0f},
  };
  for (int row = 0; row < kFilterCount; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(std::string(FilterTable[row].Name), expected[row].name);
    EXPECT_EQ(FilterTable[row].Kernel, expected[row].kernel);
    EXPECT_EQ(FilterTable[row].Radius, expected[row].radius);
  }
}

// Values to six significant digits; a value written with fewer digits (1,
// 0.75, 0.84375, ...) is exact in single precision and must come out exactly.
TEST(FilterKernels, KnownValues) {
  struct Row {
    float x;
    double values[kFilterCount];  // Box, Triangle, Hermite, Bell, B-Spline, Lanczos3, Mitchell
  };
  const Row rows[] = {
      {0.0f, {1, 1, 1, 0.75, 0.666667, 1, 0.888889}},
      {0.25f, {1, 0.75, 0.84375, 0.6875, 0.611979, 0.890067, 0.782118}},
      {0.5f, {1, 0.5, 0.5, 0.5, 0.479167, 0.607927, 0.534722}},
      {-0.5f, {0, 0.5, 0.5, 0.5, 0.479167, 0.607927, 0.534722}},
      {1.0f, {0, 0, 0, 0.125, 0.166667, -2.3e-8, 0.0555556}},
      {1.5f, {0, 0, 0, 0, 0.0208333, -0.135095, -0.0347222}},
      {2.0f, {0, 0, 0, 0, 0, 1.2e-8, 0}},
      {2.5f, {0, 0, 0, 0, 0, 0.0243171, 0}},
      {3.0f, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    for (int k = 0; k < kFilterCount; ++k) {
      SCOPED_TRACE(std::string(FilterTable[k].Name) + " at " + std::to_string(row.x));
      const double expected = row.values[k];
      const float actual = FilterTable[k].Kernel(row.x);
      // Going to float and back sorts the values: 0.84375 is 27/32 and survives, so it is compared
      // exactly; 0.666667 changes and gets a tolerance.
      if (static_cast<float>(expected) == expected || expected == 0) {
        EXPECT_EQ(actual, static_cast<float>(expected));
      } else {
        // Half a unit of the last written digit.
        const int digits = (std::fabs(expected) < 1e-6) ? 2 : 6;
        // For 0.0555556 the floor of the logarithm is -2, so the unit is 1e-7 and the tolerance
        // 5e-8; -2.3e-8, with two digits, gives 1e-9 and 5e-10.
        const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - (digits - 1));
        EXPECT_NEAR(actual, expected, unit / 2);
      }
    }
  }
}

// Just one of the distances -0.5 and 0.5 counts, so a sample midway between two pixels is not
// taken twice.
TEST(FilterKernels, BoxIsHalfOpenOnTheLeft) {
  EXPECT_EQ(BoxKernel(-0.5f), 0.0f);
  EXPECT_EQ(BoxKernel(std::nextafter(-0.5f, 0.0f)), 1.0f);
  EXPECT_EQ(BoxKernel(0.5f), 1.0f);
  EXPECT_EQ(BoxKernel(std::nextafter(0.5f, 1.0f)), 0.0f);
}

// The sum is not computed but follows from the weights: 1/18 + 16/18 + 1/18 = 1.
TEST(FilterKernels, MitchellWeightsAtWholeDistancesSumToOne) {
  EXPECT_EQ(MitchellKernel(-1.0f), static_cast<float>(1.0L / 18));
  EXPECT_EQ(MitchellKernel(0.0f), static_cast<float>(8.0L / 9));
  EXPECT_EQ(MitchellKernel(1.0f), static_cast<float>(1.0L / 18));
}

// Pi is rounded, so its sine leaves a residue; the -2.3e-8 of Lanczos3 at 1 comes from it, and
// snapping to zero would break both tests.
TEST(FilterKernels, SincOfWholeNumbersIsSmallButNotZero) {
  EXPECT_EQ(Sinc(0.0f), 1.0f);
  EXPECT_NEAR(Sinc(0.5f), 2 / 3.14159265358979323846, 1e-7);
  for (float x : {1.0f, 2.0f, -3.0f}) {
    EXPECT_NE(Sinc(x), 0.0f) << x;
    EXPECT_LT(std::fabs(Sinc(x)), 1e-7f) << x;
  }
}

// Zero from the radius outwards (the outer branch applies at each bound),
// symmetric, and continuous across the inner bounds.
TEST(FilterKernels, SupportSymmetryAndContinuity) {
  // Starts after the box, which is 1 at 0.5 but 0 at -0.5.
  for (int k = 1; k < kFilterCount; ++k) {
    const FilterEntry& filter = FilterTable[k];
    SCOPED_TRACE(filter.Name);
    // 1/64 is exact in binary, so x lands exactly on every radius.
    for (float x = 0.0f; x <= 4.0f; x += 1.0f / 64) {
      EXPECT_EQ(filter.Kernel(x), filter.Kernel(-x)) << x;
      if (x >= filter.Radius) {
        EXPECT_EQ(filter.Kernel(x), 0.0f) << x;
      }
    }
    for (float bound : {0.5f, 1.0f, 1.5f, 2.0f}) {
      if (bound >= filter.Radius) break;
      EXPECT_NEAR(filter.Kernel(std::nextafter(bound, 0.0f)), filter.Kernel(bound), 1e-6) << bound;
    }
  }
}

}  // namespace

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The fast Lanczos3 kernel against its plain twin, bit for bit, on a dense
// fixed sample of floats (bench/LanczosExhaustiveCheck tries all of them).
#include "resample/FastLanczos.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "resample/Kernels.h"

namespace {

// Every 4096th float from 0 to 3 with both signs; the half-integers; 2048
// floats on either side of 0, +-1, +-2, +-3, where sin(pi x) and sin(pi x / 3)
// come near 0 and the kernel crosses zero; and 3 and beyond, where it is 0.
std::vector<float> SampleArguments() {
  std::vector<float> sample;
  const std::uint32_t end = std::bit_cast<std::uint32_t>(3.0f);
  for (std::uint32_t bits = 0; bits < end; bits += 4096) {
    sample.push_back(std::bit_cast<float>(bits));
    sample.push_back(-std::bit_cast<float>(bits));
  }
  for (float half = -2.5f; half <= 2.5f; half += 1.0f) sample.push_back(half);
  for (float centre : {-3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f}) {
    float below = centre, above = centre;
    for (int step = 0; step < 2048; ++step) {
      below = std::nextafter(below, -4.0f);
      above = std::nextafter(above, 4.0f);
      sample.push_back(below);
      sample.push_back(above);
    }
  }
  sample.push_back(3.5f);
  sample.push_back(-1e30f);
  return sample;
}

TEST(FastLanczos3, GivesThePlainKernelsFloatBitForBit) {
  int differing = 0;
  const std::vector<float> sample = SampleArguments();
  for (const float x : sample) {
    const float fast = Lanczos3KernelFast(x);
    const float plain = Lanczos3Kernel(x);
    if (std::bit_cast<std::uint32_t>(fast) != std::bit_cast<std::uint32_t>(plain)) {
      if (++differing <= 10) ADD_FAILURE() << std::hexfloat << "at " << x << ": fast " << fast << ", plain " << plain;
    }
  }
  EXPECT_EQ(differing, 0) << "of " << sample.size();
}

TEST(FastLanczos3, StandsInForThePlainKernelOnly) {
  EXPECT_EQ(KernelForWeights(Lanczos3Kernel), Lanczos3KernelFast);
  for (const FilterEntry& filter : FilterTable) {
    if (filter.Kernel != Lanczos3Kernel) {
      EXPECT_EQ(KernelForWeights(filter.Kernel), filter.Kernel) << filter.Name;
    }
  }
}

}  // namespace

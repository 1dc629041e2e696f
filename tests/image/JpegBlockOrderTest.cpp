// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Every form of the zigzag order and of the coefficient masks gives what
// the plain one gives: blocks of every kind of value, every shift the
// progressive scripts use and more.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "image/JpegBlockOrder.h"

namespace {

using Block = std::array<JCOEF, DCTSIZE2>;

// Blocks with zeros, ones, minus ones, the largest coefficients and noise.
std::vector<Block> SampleBlocks() {
  std::vector<Block> blocks;
  std::mt19937 random(7);
  Block ramp{};
  for (int k = 0; k < DCTSIZE2; ++k) ramp[k] = static_cast<JCOEF>(k * 37 - 1200);
  blocks.push_back(ramp);
  blocks.push_back(Block{});
  Block extremes{};
  for (int k = 0; k < DCTSIZE2; ++k) extremes[k] = static_cast<JCOEF>(k % 4 == 0 ? 2047 : k % 4 == 1 ? -2048 : k % 4 == 2 ? 1 : -1);
  blocks.push_back(extremes);
  for (int n = 0; n < 200; ++n) {
    Block block{};
    const int spread = 1 << (n % 12);
    for (JCOEF& c : block) c = static_cast<JCOEF>(static_cast<int>(random() % (2 * spread + 1)) - spread);
    blocks.push_back(block);
  }
  return blocks;
}

TEST(JpegBlockOrderTest, ZigzagOrderOfEveryFormIsThePlainOne) {
  for (const Block& block : SampleBlocks()) {
    Block plain{};
    ZigzagOrderPlain(block.data(), plain.data());
    for (int k = 0; k < DCTSIZE2; ++k) ASSERT_EQ(plain[k], block[kZigzagOrder[k]]);
    Block chosen{};
    ZigzagOrder(block.data(), chosen.data());
    EXPECT_EQ(chosen, plain);
    if (Avx512BlocksAvailable()) {
      Block avx512{};
      ZigzagOrderAvx512(block.data(), avx512.data());
      EXPECT_EQ(avx512, plain);
    }
  }
}

TEST(JpegBlockOrderTest, MasksOfEveryFormAreThePlainOnes) {
  for (const Block& block : SampleBlocks()) {
    for (int shift = 0; shift <= 4; ++shift) {
      const CoefficientMasks plain = MagnitudeMasksPlain(block.data(), shift);
      const auto same = [&](CoefficientMasks masks, const char* form) {
        EXPECT_EQ(masks.Nonzero, plain.Nonzero) << form << ", shift " << shift;
        EXPECT_EQ(masks.Ones, plain.Ones) << form << ", shift " << shift;
      };
      same(MagnitudeMasksSse2(block.data(), shift), "SSE2");
      same(MagnitudeMasks(block.data(), shift), "chosen");
      if (Avx512BlocksAvailable()) same(MagnitudeMasksAvx512(block.data(), shift), "AVX-512");
    }
  }
  // The plain form itself, on one block with known answers.
  Block block{};
  block[0] = 5;
  block[3] = -1;
  block[63] = 2;
  const CoefficientMasks masks = MagnitudeMasksPlain(block.data(), 1);
  EXPECT_EQ(masks.Nonzero, std::uint64_t{1} | std::uint64_t{1} << 63);
  EXPECT_EQ(masks.Ones, std::uint64_t{1} << 63);
}

}  // namespace

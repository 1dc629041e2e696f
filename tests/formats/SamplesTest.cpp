// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/Samples.h"

namespace {

// Every value of each depth goes to round(v × 255 / max), as long double
// works it out.
TEST(SamplesToRow, EveryDeepValueIsRoundedToTheNearestByte) {
  for (const std::uint32_t max : {1023u, 4095u, 65535u}) {
    SCOPED_TRACE(max);
    std::vector<std::uint16_t> gray(max + 1);
    for (std::uint32_t v = 0; v <= max; ++v) gray[v] = static_cast<std::uint16_t>(v);
    std::vector<std::uint8_t> out(gray.size());
    SamplesToRow(gray.data(), {1, max, false}, static_cast<int>(gray.size()), {}, true, out.data());
    int wrong = 0;
    for (std::uint32_t v = 0; v <= max; ++v) wrong += out[v] != std::lround(v * 255.0L / max);
    EXPECT_EQ(wrong, 0);
  }
}

// Alpha laid on the background in one rounding, for every colour and alpha
// of 8 bits, straight and premultiplied; colour samples go to blue, green,
// red.
TEST(SamplesToRow, AlphaIsFlattenedOntoTheBackgroundInOneRounding) {
  const TBackground backgrounds[] = {{255, 255, 255}, {0, 0, 0}, {10, 128, 250}};
  for (const TBackground& background : backgrounds) {
    for (const bool premultiplied : {false, true}) {
      SCOPED_TRACE(testing::Message() << int(background.Red) << "/" << premultiplied);
      std::vector<std::uint8_t> rgba;
      for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
          if (premultiplied && c > a) continue;
          // Premultiplied colour is at most its alpha.
          const int other = premultiplied ? a - c : 255 - c;
          rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(other),
                                   static_cast<std::uint8_t>(std::min(7, a)), static_cast<std::uint8_t>(a)});
        }
      const int width = static_cast<int>(rgba.size() / 4);
      std::vector<std::uint8_t> out(rgba.size() / 4 * 3);
      SamplesToRow(rgba.data(), {4, 255, premultiplied}, width, background, false, out.data());
      int wrong = 0;
      for (int i = 0; i < width; ++i) {
        const long double alpha = rgba[i * 4 + 3] / 255.0L;
        const std::uint8_t backgroundOf[3] = {background.Red, background.Green, background.Blue};
        for (int c = 0; c < 3; ++c) {
          const long double colour = rgba[i * 4 + c] / 255.0L;
          const long double value = (premultiplied ? colour : colour * alpha) + backgroundOf[c] / 255.0L * (1 - alpha);
          // The bitmap's order: blue first.
          wrong += out[i * 3 + (2 - c)] != std::lround(value * 255.0L);
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// Gray with alpha stays one byte a pixel on a gray background.
TEST(SamplesToRow, GrayWithAlphaOnGrayStaysGray) {
  const std::uint16_t samples[] = {0, 0, 65535, 65535, 32768, 32768};
  std::uint8_t out[3];
  SamplesToRow(samples, {2, 65535, false}, 3, {128, 128, 128}, true, out);
  EXPECT_EQ(out[0], 128);
  EXPECT_EQ(out[1], 255);
  EXPECT_EQ(out[2], std::lround((32768.0L / 65535 * 32768.0L / 65535 + 128.0L / 255 * (1 - 32768.0L / 65535)) * 255));
}

// As 16-bit samples: every value of each depth to round(v × 65535 / max)
// in all three, 16-bit ones as they are; alpha of 16 bits laid on the
// background in one rounding, straight and premultiplied, as long double
// works it out.
TEST(SamplesToDeepRow, EveryValueAndAlphaRoundedOnceToSixteenBits) {
  for (const std::uint32_t max : {1023u, 4095u, 65535u}) {
    SCOPED_TRACE(max);
    std::vector<std::uint16_t> gray(max + 1);
    for (std::uint32_t v = 0; v <= max; ++v) gray[v] = static_cast<std::uint16_t>(v);
    std::vector<std::uint16_t> out(3 * gray.size());
    SamplesToDeepRow(gray.data(), {1, max, false}, static_cast<int>(gray.size()), {}, out.data());
    int wrong = 0;
    for (std::uint32_t v = 0; v <= max; ++v)
      for (int c = 0; c < 3; ++c) wrong += out[3 * v + c] != std::lround(v * 65535.0L / max);
    EXPECT_EQ(wrong, 0);
  }
  const TBackground background{10, 128, 250};
  for (const bool premultiplied : {false, true}) {
    SCOPED_TRACE(premultiplied);
    std::vector<std::uint16_t> rgba;
    for (std::uint32_t a = 0; a <= 65535; a += 257 * 3 + 1)
      for (std::uint32_t c = 0; c <= 65535; c += 991) {
        if (premultiplied && c > a) continue;
        rgba.insert(rgba.end(),
                    {static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(premultiplied ? a - c : 65535 - c),
                     static_cast<std::uint16_t>(c / 2), static_cast<std::uint16_t>(a)});
      }
    const int width = static_cast<int>(rgba.size() / 4);
    std::vector<std::uint16_t> out(3 * static_cast<std::size_t>(width));
    SamplesToDeepRow(rgba.data(), {4, 65535, premultiplied}, width, background, out.data());
    int wrong = 0;
    for (int i = 0; i < width; ++i) {
      const long double alpha = rgba[i * 4 + 3] / 65535.0L;
      const std::uint8_t backgroundOf[3] = {background.Red, background.Green, background.Blue};
      for (int c = 0; c < 3; ++c) {
        const long double colour = rgba[i * 4 + c] / 65535.0L;
        const long double value = (premultiplied ? colour : colour * alpha) + backgroundOf[c] / 255.0L * (1 - alpha);
        wrong += out[i * 3 + (2 - c)] != std::lround(value * 65535.0L);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ParseBackground, SixHexDigitsWithOrWithoutTheirHash) {
  EXPECT_EQ(ParseBackground("#FFFFFF"), (TBackground{255, 255, 255}));
  EXPECT_EQ(ParseBackground("0a80fF"), (TBackground{10, 128, 255}));
  for (const char* wrong : {"", "#", "#FFF", "white", "#GG0000", "#FFFFFF0", "# FFFFF"})
    EXPECT_FALSE(ParseBackground(wrong).has_value()) << wrong;
}

}  // namespace

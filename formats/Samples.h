// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Decoded samples of any depth and channels into the bitmap's bytes: 8-bit
// blue, green, red, or one gray byte. Each sample is brought to 8 bits
// rounded to the nearest (round(v × 255 / max), never a tie for the odd
// maxima of whole bit depths), an alpha channel flattened onto the
// background in the same one rounding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The colour an alpha channel is flattened onto.
struct TBackground {
  std::uint8_t Red = 255;
  std::uint8_t Green = 255;
  std::uint8_t Blue = 255;
  bool IsGray() const { return Red == Green && Green == Blue; }
  bool operator==(const TBackground&) const = default;
};

// "#RRGGBB" or "RRGGBB" (hexadecimal digits in any letter case); none for
// anything else.
std::optional<TBackground> ParseBackground(const std::string& text);

// How a decoder's row holds its samples.
struct TSampleLayout {
  // 1 gray, 2 gray and alpha, 3 red green blue, 4 red green blue alpha.
  int Channels = 3;
  // The largest sample value: 255 (one byte a sample); anything above: two
  // bytes a sample, in the machine's order.
  std::uint32_t MaxValue = 255;
  // The colour samples are already multiplied by alpha (TIFF's associated
  // alpha, libtiff's RGBA rows).
  bool Premultiplied = false;
  bool HasAlpha() const { return Channels == 2 || Channels == 4; }
  bool IsGray() const { return Channels <= 2; }
};

// One row of `width` pixels from `samples` into `row`: a gray byte a pixel
// when `grayOut` (only for gray samples), else blue, green, red.
void SamplesToRow(const void* samples, const TSampleLayout& layout, int width, const TBackground& background,
                  bool grayOut, std::uint8_t* row);
// The same as 16-bit samples, blue, green, red (gray in all three), each
// round(v × 65535 / max), alpha flattened in the same one rounding.
void SamplesToDeepRow(const void* samples, const TSampleLayout& layout, int width, const TBackground& background,
                      std::uint16_t* row);

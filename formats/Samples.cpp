// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/Samples.h"

#include <array>

namespace {

// The value of one hexadecimal digit, or -1 for any other character; the caller must test for that
// before it combines two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// round(value × 255 / max) for a sample without alpha. With max odd
// (2^bits - 1) the exact quotient never ends in one half.
template <std::uint64_t kMax>
std::uint8_t ToByte(std::uint64_t value) {
  // Adding half the divisor before the whole-number division rounds to the nearest: with a maximum
  // of 65535, 32767 gives 127 and 32768 gives 128.
  return static_cast<std::uint8_t>((2 * 255 * value + kMax) / (2 * kMax));
}
// The same for a maximum known only at run time. It must not be 0, and `value` must not exceed it,
// or the result would pass 255 and be cut by the cast.
std::uint8_t ToByte(std::uint64_t value, std::uint64_t max) {
  return static_cast<std::uint8_t>((2 * 255 * value + max) / (2 * max));
}

// round(kOut × (c/max × a/max + b/255 × (1 − a/max))), in one rounding:
// over max², which is odd, so again no tie. A premultiplied colour has its
// alpha multiplied in already (one above its alpha is damage, taken as
// alpha). kOut: 255 for a byte, 65535 for a 16-bit sample (kOut / 255 × b
// the background's level in it).
template <std::uint64_t kOut = 255>
std::uint64_t Flatten(std::uint64_t colour, std::uint64_t alpha, std::uint64_t background, bool premultiplied,
                      std::uint64_t max) {
  const std::uint64_t square = max * max;
  // Limited first, since the numbers are unsigned and `max - alpha` below would wrap for a larger
  // alpha.
  if (alpha > max) alpha = max;
  if (premultiplied && colour > alpha) colour = alpha;
  if (!premultiplied && colour > max) colour = max;
  // Both terms are over max², so a premultiplied colour is multiplied by `max` where a straight
  // one takes its alpha. With max 255, colour 200, alpha 128 and background 255: (6528000 +
  // 8258175) / 65025 = 227.39, so 227.
  const std::uint64_t numerator =
      kOut * colour * (premultiplied ? max : alpha) + background * (kOut / 255) * max * (max - alpha);
  return (2 * numerator + square) / (2 * square);
}

// kMax 0: the maximum is the layout's, known only at run time.
template <typename T, std::uint64_t kMax>
void Convert(const T* in, const TSampleLayout& layout, int width, const TBackground& background, bool grayOut,
             std::uint8_t* out) {
  const int channels = layout.Channels;
  // With kMax given, the maximum is a constant in each instantiation, and the divisions by it need
  // no run-time divisor.
  const std::uint64_t max = kMax != 0 ? kMax : layout.MaxValue;
  const bool gray = layout.IsGray();
  for (int x = 0; x < width; ++x, in += channels) {
    const std::uint64_t r = in[0], g = gray ? in[0] : in[1], b = gray ? in[0] : in[2];
    std::uint8_t red, green, blue;
    if (layout.HasAlpha()) {
      // Alpha is the last sample of a pixel: index 1 beside gray, 3 beside red, green, blue.
      const std::uint64_t alpha = in[channels - 1];
      red = static_cast<std::uint8_t>(Flatten(r, alpha, background.Red, layout.Premultiplied, max));
      green = static_cast<std::uint8_t>(Flatten(g, alpha, background.Green, layout.Premultiplied, max));
      blue = static_cast<std::uint8_t>(Flatten(b, alpha, background.Blue, layout.Premultiplied, max));
    } else if constexpr (kMax == 255) {
      red = static_cast<std::uint8_t>(r);
      green = static_cast<std::uint8_t>(g);
      blue = static_cast<std::uint8_t>(b);
    } else if constexpr (kMax == 0) {
      // Samples of, say, 10 bits lie in 16-bit words, which can hold more than their maximum.
      // Without the limit 1100 of 1023 would come to 274 and wrap to 18 in a byte.
      red = ToByte(r > max ? max : r, max);
      green = ToByte(g > max ? max : g, max);
      blue = ToByte(b > max ? max : b, max);
    } else {
      // No limit is needed here: a 16-bit sample cannot exceed 65535.
      red = ToByte<kMax>(r);
      green = ToByte<kMax>(g);
      blue = ToByte<kMax>(b);
    }
    // Red stands for all three, which holds only when they are equal: the samples must be gray
    // and, where there is alpha, the background gray as well.
    if (grayOut) {
      *out++ = red;
    } else {
      out[0] = blue;
      out[1] = green;
      out[2] = red;
      out += 3;
    }
  }
}

// One row as 16-bit samples, blue, green, red: round(v × 65535 / max),
// alpha flattened in the same one rounding.
template <typename T>
void ConvertDeep(const T* in, const TSampleLayout& layout, int width, const TBackground& background,
                 std::uint16_t* out) {
  const int channels = layout.Channels;
  const std::uint64_t max = layout.MaxValue;
  const bool gray = layout.IsGray();
  const auto deep = [max](std::uint64_t value) {
    // The rounding of ToByte, scaled to 65535: for a maximum of 255 it multiplies by 257, so 128
    // becomes 32896.
    return static_cast<std::uint16_t>((2 * 65535 * (value > max ? max : value) + max) / (2 * max));
  };
  // Three values are written for each pixel, gray or not, so `out` needs room for 3 × width of
  // them.
  for (int x = 0; x < width; ++x, in += channels, out += 3) {
    const std::uint64_t r = in[0], g = gray ? in[0] : in[1], b = gray ? in[0] : in[2];
    if (layout.HasAlpha()) {
      const std::uint64_t alpha = in[channels - 1];
      out[0] = static_cast<std::uint16_t>(Flatten<65535>(b, alpha, background.Blue, layout.Premultiplied, max));
      out[1] = static_cast<std::uint16_t>(Flatten<65535>(g, alpha, background.Green, layout.Premultiplied, max));
      out[2] = static_cast<std::uint16_t>(Flatten<65535>(r, alpha, background.Red, layout.Premultiplied, max));
    } else {
      out[0] = deep(b);
      out[1] = deep(g);
      out[2] = deep(r);
    }
  }
}

}  // namespace

void SamplesToDeepRow(const void* samples, const TSampleLayout& layout, int width, const TBackground& background,
                      std::uint16_t* row) {
  // The maximum also tells how the samples are stored: 255 means bytes, anything else 16-bit
  // words, for which `samples` must be suitably aligned.
  if (layout.MaxValue == 255)
    ConvertDeep(static_cast<const std::uint8_t*>(samples), layout, width, background, row);
  else
    ConvertDeep(static_cast<const std::uint16_t*>(samples), layout, width, background, row);
}

std::optional<TBackground> ParseBackground(const std::string& text) {
  // One leading "#" is dropped; a second one stays among the digits and is refused by HexDigit.
  const std::string digits = !text.empty() && text.front() == '#' ? text.substr(1) : text;
  if (digits.size() != 6) return std::nullopt;
  std::array<int, 3> bytes{};
  for (std::size_t i = 0; i < 3; ++i) {
    // Each pair is one byte, high digit first: "#FF8000" gives 255, 128, 0.
    const int high = HexDigit(digits[2 * i]), low = HexDigit(digits[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = high * 16 + low;
  }
  return TBackground{static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                     static_cast<std::uint8_t>(bytes[2])};
}

void SamplesToRow(const void* samples, const TSampleLayout& layout, int width, const TBackground& background,
                  bool grayOut, std::uint8_t* row) {
  // Bytes and full 16-bit samples have instantiations with a fixed maximum; other maxima take the
  // one marked 0, which reads the layout's and limits samples to it.
  if (layout.MaxValue == 255)
    Convert<std::uint8_t, 255>(static_cast<const std::uint8_t*>(samples), layout, width, background, grayOut, row);
  else if (layout.MaxValue == 65535)
    Convert<std::uint16_t, 65535>(static_cast<const std::uint16_t*>(samples), layout, width, background, grayOut, row);
  else
    Convert<std::uint16_t, 0>(static_cast<const std::uint16_t*>(samples), layout, width, background, grayOut, row);
}

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Comparisons that say what differs. A failed comparison of two pictures
// names the first differing sample (x, y, channel), how many differ and by
// how much at most, and shows the neighbourhood in both; a failed comparison
// of two byte buffers names the first differing offset, both lengths and the
// bytes around it. Use them as
//   EXPECT_TRUE(SamePixels(expected, actual));
//   EXPECT_TRUE(SameBytes(expected, actual));
// and EXPECT_FALSE(...) where the two must differ.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TestPicture.h"
#include "image/Bitmap.h"

namespace testsupport {

// Read access to the samples of a picture, channels in a common order:
// a 24-bit bitmap (blue first in memory) reads red, green, blue like a
// red-first RawImage, so either can be compared with the other.
class PixelView {
 public:
  PixelView(const TBitmap& bitmap);    // 24-bit: R, G, B; 8-bit: palette index
  PixelView(const RawImage& image);    // 3 components: R, G, B; 1: one value; 4: C, M, Y, K
  // Every byte of every row, padding included, as a one-channel picture
  // Stride() bytes wide.
  static PixelView WithPadding(const TBitmap& bitmap);
  // Rows first..first+count-1 only.
  PixelView Rows(int first, int count) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Channels() const { return channels_; }
  std::uint8_t At(int x, int y, int channel) const {
    return rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x) * step_ + offsets_[channel]];
  }
  // "R", "G", "B", ...; empty for a picture of one channel.
  std::string ChannelName(int channel) const;

 private:
  PixelView() = default;
  int width_ = 0, height_ = 0, channels_ = 0, step_ = 0;
  std::array<int, 4> offsets_{};
  std::string_view names_;
  std::vector<const std::uint8_t*> rows_;
};

::testing::AssertionResult SamePixels(const PixelView& expected, const PixelView& actual);

::testing::AssertionResult SameBytes(std::span<const std::uint8_t> expected, std::span<const std::uint8_t> actual);
::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual);

}  // namespace testsupport

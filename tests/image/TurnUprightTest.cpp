// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a stored picture upright: each orientation on a picture small
// enough to write out, and every pixel of larger ones, in both pixel
// formats, across the tiles the turn works in; the same on the PNM
// pictures that pass between djpeg and cjpeg.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Differences.h"
#include "image/Pnm.h"
#include "image/TurnUpright.h"

namespace {

using testsupport::PixelView;
using testsupport::SamePixels;

// A 24-bit bitmap whose pixels are the letters of `rows` (red = the letter,
// green and blue 0), and the letters of a bitmap's pixels back.
TBitmap Letters(const std::vector<std::string>& rows) {
  TBitmap bitmap;
  bitmap.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  bitmap.Fill(0, 0, 0);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) bitmap.ScanLine(y)[3 * x + 2] = static_cast<std::uint8_t>(rows[y][x]);
  return bitmap;
}
std::vector<std::string> LettersOf(const TBitmap& bitmap) {
  std::vector<std::string> rows(static_cast<std::size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) rows[y] += static_cast<char>(bitmap.ScanLine(y)[3 * x + 2]);
  return rows;
}

// Each orientation says where the stored first row (a b c) and first column
// (a d) lie once the picture is upright.
TEST(TurnUpright, EachOrientationPutsTheStoredFirstRowAndColumnWhereItsNameSays) {
  const TBitmap stored = Letters({"abc",
                                  "def"});
  const std::pair<TOrientation, std::vector<std::string>> cases[] = {
      {TOrientation::TopLeft, {"abc", "def"}},
      {TOrientation::TopRight, {"cba", "fed"}},
      {TOrientation::BottomRight, {"fed", "cba"}},
      {TOrientation::BottomLeft, {"def", "abc"}},
      {TOrientation::LeftTop, {"ad", "be", "cf"}},
      {TOrientation::RightTop, {"da", "eb", "fc"}},
      {TOrientation::RightBottom, {"fc", "eb", "da"}},
      {TOrientation::LeftBottom, {"cf", "be", "ad"}},
  };
  for (const auto& [orientation, expected] : cases) {
    TBitmap upright;
    TurnUpright(stored, upright, orientation);
    EXPECT_EQ(LettersOf(upright), expected) << static_cast<int>(orientation);
  }
}

// Where the stored pixel (x, y) of a width × height picture lands upright,
// pixel by pixel from the orientation's name: the first stored row at the
// top, bottom, left or right, the first stored column at the left, right,
// top or bottom.
std::pair<int, int> UprightPlace(TOrientation orientation, int x, int y, int width, int height) {
  switch (orientation) {
    case TOrientation::TopLeft: return {x, y};
    case TOrientation::TopRight: return {width - 1 - x, y};
    case TOrientation::BottomRight: return {width - 1 - x, height - 1 - y};
    case TOrientation::BottomLeft: return {x, height - 1 - y};
    case TOrientation::LeftTop: return {y, x};
    case TOrientation::RightTop: return {height - 1 - y, x};
    case TOrientation::RightBottom: return {height - 1 - y, width - 1 - x};
    case TOrientation::LeftBottom: return {y, width - 1 - x};
  }
  return {-1, -1};
}

// Every pixel lands where the rule above puts it, in pictures of sizes
// around the tiles' edges, 24-bit and palette pictures alike, and a palette
// goes along with its picture.
TEST(TurnUpright, EveryPixelLandsWhereItsOrientationPutsIt) {
  for (const TPixelFormat format : {pf24bit, pf8bit}) {
    for (const auto& [width, height] : {std::pair{1, 1}, {1, 7}, {63, 2}, {64, 64}, {65, 130}, {200, 129}}) {
      TBitmap stored;
      stored.SetPixelFormat(format);
      stored.SetSize(width, height);
      const int bytes = format == pf24bit ? 3 : 1;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * bytes; ++x)
          stored.ScanLine(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 13 + x * y) % 251);
      if (format == pf8bit) stored.SetPalette({{1, 2, 3}, {4, 5, 6}});
      for (int o = 1; o <= 8; ++o) {
        const auto orientation = static_cast<TOrientation>(o);
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " orientation " + std::to_string(o));
        TBitmap upright;
        TurnUpright(stored, upright, orientation);
        ASSERT_EQ(upright.Width(), o >= 5 ? height : width);
        ASSERT_EQ(upright.Height(), o >= 5 ? width : height);
        EXPECT_EQ(upright.PixelFormat(), format);
        EXPECT_EQ(upright.Palette(), stored.Palette());
        TBitmap expected = upright;
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < width; ++x) {
            const auto [ux, uy] = UprightPlace(orientation, x, y, width, height);
            for (int b = 0; b < bytes; ++b) expected.ScanLine(uy)[ux * bytes + b] = stored.ScanLine(y)[x * bytes + b];
          }
        }
        EXPECT_TRUE(SamePixels(PixelView(expected), PixelView(upright)));
      }
    }
  }
}

}  // namespace

namespace {

std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// The PNM pictures between djpeg and cjpeg: colour and gray, a header with
// a comment, and what is no such picture.
TEST(TurnPnmUpright, TurnsColourAndGrayPicturesAndRefusesOthers) {
  EXPECT_EQ(TurnPnmUpright(Text("P5\n# djpeg\n3 2\n255\nabcdef"), TOrientation::RightTop), Text("P5\n2 3\n255\ndaebfc"));
  EXPECT_EQ(TurnPnmUpright(Text("P6 2 1 255\nabcdef"), TOrientation::TopRight), Text("P6\n2 1\n255\ndefabc"));
  EXPECT_EQ(TurnPnmUpright(Text("P6\n1 2\n255\nabcdef"), TOrientation::LeftBottom), Text("P6\n2 1\n255\nabcdef"));
  for (const char* bad : {"P3\n1 1\n255\n123", "P6\n2 2\n255\nabcdef", "P6\n1 1\n65535\nabcdef", "P6\n1 1\n255",
                          "P6\n-1 1\n255\nabc", "P6\n99999999 1\n255\n", ""}) {
    EXPECT_THROW(TurnPnmUpright(Text(bad), TOrientation::RightTop), std::runtime_error) << bad;
  }
}

}  // namespace

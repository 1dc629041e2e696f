// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/Bitmap.h"
#include "image/Errors.h"

namespace {

TEST(BitmapTest, NewBitmapIsEmpty24Bit) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
  EXPECT_THROW(bitmap.ScanLine(0), EInvalidGraphicOperation);
}

TEST(BitmapTest, StrideRoundsThreeBytesAPixelUpToFour) {
  // A row's bytes are rounded up to a multiple of 4. Width 5 takes 15 bytes in 24 bits and so 16,
  // and 5 bytes in 8 bits and so 8; width 227 takes 681 and so 684. Width 0 stays at 0.
  const struct { int width; int stride24; int stride8; } cases[] = {
      {1, 4, 4}, {2, 8, 4}, {3, 12, 4}, {4, 12, 4}, {5, 16, 8}, {0, 0, 0}, {227, 684, 228}};
  for (const auto& c : cases) {
    EXPECT_EQ(TBitmap::StrideFor(c.width, pf24bit), c.stride24) << "width " << c.width;
    EXPECT_EQ(TBitmap::StrideFor(c.width, pf8bit), c.stride8) << "width " << c.width;
  }
}

TEST(BitmapTest, RowsAreEvenlySpacedByTheStride) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetWidth(5);
  bitmap.SetHeight(3);
  ASSERT_EQ(bitmap.Stride(), 16);
  // The step may be negative, as in a bitmap stored bottom row first. The test asks just for equal
  // steps of 16 bytes, whatever their direction.
  const std::ptrdiff_t step = bitmap.ScanLine(1) - bitmap.ScanLine(0);
  EXPECT_EQ(bitmap.ScanLine(2) - bitmap.ScanLine(1), step);
  EXPECT_EQ(step < 0 ? -step : step, 16);
}

TEST(BitmapTest, ScanLineOutsideThePictureFails) {
  TBitmap bitmap;
  bitmap.SetSize(4, 1);
  EXPECT_NO_THROW(bitmap.ScanLine(0));
  // With a height of 1, row 1 is the first one past the end, which a check with > in place of >=
  // would let through.
  for (int row : {-1, 1, 2}) {
    try {
      bitmap.ScanLine(row);
      FAIL() << "row " << row << " was accepted";
    } catch (const EInvalidGraphicOperation& error) {
      EXPECT_STREQ(error.what(), "Scan line index out of range");
    }
  }
}

TEST(BitmapTest, FillSetsEveryPixelAndLeavesPaddingAlone) {
  TBitmap bitmap;
  bitmap.SetSize(5, 2);  // 15 pixel bytes, 1 padding byte a row
  // All 16 bytes are set, padding included, so that a Fill running past the 15 pixel bytes changes
  // the 79 in byte 15.
  for (int row = 0; row < 2; ++row) std::memset(bitmap.ScanLine(row), 79, 16);
  bitmap.Fill(1, 2, 3);
  for (int row = 0; row < 2; ++row) {
    const std::uint8_t* line = bitmap.ScanLine(row);
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(line[3 * x + 0], 1);
      EXPECT_EQ(line[3 * x + 1], 2);
      EXPECT_EQ(line[3 * x + 2], 3);
    }
    EXPECT_EQ(line[15], 79) << "padding of row " << row;
  }
}

TEST(BitmapTest, PaletteConversionTakesEachPixelsColour) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(3, 2);
  // Entries are given red first, while pixels lie blue first. Index 1 is {40, 50, 60} and must
  // become the bytes 60, 50, 40, which the checks below work out as 30 + 30 * 1, 20 + 30 * 1 and
  // 10 + 30 * 1.
  bitmap.SetPalette({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
  const std::uint8_t indices[2][3] = {{0, 1, 2}, {2, 2, 0}};
  for (int row = 0; row < 2; ++row) std::memcpy(bitmap.ScanLine(row), indices[row], 3);

  bitmap.SetPixelFormat(pf24bit);

  ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
  ASSERT_EQ(bitmap.Width(), 3);
  ASSERT_EQ(bitmap.Height(), 2);
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 3; ++x) {
      const int i = indices[row][x];
      const std::uint8_t* pixel = bitmap.ScanLine(row) + 3 * x;
      EXPECT_EQ(pixel[0], 30 + 30 * i) << "blue";
      EXPECT_EQ(pixel[1], 20 + 30 * i) << "green";
      EXPECT_EQ(pixel[2], 10 + 30 * i) << "red";
    }
  }
}

// The conversion widens the rows where they lie; every width's padding and
// rows of many pixels must come out right, in fresh memory and in memory a
// larger picture left behind. Indices past the palette's end are black.
TEST(BitmapTest, PaletteConversionOfManySizesInFreshAndUsedMemory) {
  // With 200 entries, the indices 200 to 255 have no colour of their own. The three channels
  // follow different formulas, so swapped channels show up in nearly all entries.
  std::vector<TPaletteEntry> palette;
  for (int i = 0; i < 200; ++i)
    palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i / 2)});
  // Neighbours in a row differ by 31 and rows by 17, modulo 256, so a pixel taken from the wrong
  // place gives another index. x = 6, y = 1 gives 203, which is past the palette's end.
  const auto indexAt = [](int x, int y) { return static_cast<std::uint8_t>((x * 31 + y * 17) % 256); };
  for (const bool used : {false, true}) {
    for (const int width : {1, 2, 3, 4, 5, 7, 333}) {
      const int height = 5;
      TBitmap bitmap;
      // 400 by 9 in 24 bits is larger than any size tried below, and Fill leaves nonzero bytes in
      // it. Code that counts on zeroed memory, for black pixels for instance, would fail here.
      if (used) {
        bitmap.SetSize(400, 9);
        bitmap.Fill(1, 2, 3);
      }
      bitmap.SetPixelFormat(pf8bit);
      bitmap.SetSize(width, height);
      bitmap.SetPalette(palette);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.ScanLine(y)[x] = indexAt(x, y);

      bitmap.SetPixelFormat(pf24bit);

      ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
      // A 24-bit picture has no use for the palette, so the conversion must leave it empty.
      EXPECT_TRUE(bitmap.Palette().empty());
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const int i = indexAt(x, y);
          const TPaletteEntry colour = i < 200 ? palette[i] : TPaletteEntry{};
          const std::uint8_t* pixel = bitmap.ScanLine(y) + 3 * x;
          ASSERT_EQ(pixel[0], colour.Blue) << "width " << width << " x " << x << " y " << y << " used " << used;
          ASSERT_EQ(pixel[1], colour.Green) << "width " << width << " x " << x << " y " << y;
          ASSERT_EQ(pixel[2], colour.Red) << "width " << width << " x " << x << " y " << y;
        }
      }
    }
  }
}

TEST(BitmapTest, SettingTheSameFormatKeepsThePixels) {
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  bitmap.Fill(7, 8, 9);
  bitmap.SetPixelFormat(pf24bit);
  // Bytes 3 and 5 are the blue and the red of the second pixel.
  EXPECT_EQ(bitmap.ScanLine(1)[3], 7);
  EXPECT_EQ(bitmap.ScanLine(1)[5], 9);
}

TEST(BitmapTest, CopiesShareNoPixels) {
  TBitmap original;
  original.SetSize(2, 2);
  original.Fill(1, 1, 1);
  TBitmap copy = original;
  // One write goes to each side, in different rows, so sharing is noticed in both directions.
  copy.ScanLine(0)[0] = 200;
  original.ScanLine(1)[0] = 100;
  EXPECT_EQ(original.ScanLine(0)[0], 1);
  EXPECT_EQ(copy.ScanLine(1)[0], 1);
}

TEST(BitmapTest, AssignmentTakesSizeFormatPaletteAndPixels) {
  TBitmap gray;
  gray.SetPixelFormat(pf8bit);
  gray.SetSize(3, 2);
  gray.SetPalette({{1, 2, 3}, {4, 5, 6}});
  for (int row = 0; row < 2; ++row) std::fill_n(gray.ScanLine(row), 3, static_cast<std::uint8_t>(row));
  TBitmap target;
  // The target starts out larger and in 24 bits, so size, format and palette all have to change.
  // The rows hold their own number, 0 or 1, which shows whether they arrive in order.
  target.SetSize(50, 40);
  target = gray;
  EXPECT_EQ(target.Width(), 3);
  EXPECT_EQ(target.Height(), 2);
  EXPECT_EQ(target.PixelFormat(), pf8bit);
  EXPECT_EQ(target.Palette(), gray.Palette());
  EXPECT_EQ(target.ScanLine(0)[2], 0);
  EXPECT_EQ(target.ScanLine(1)[2], 1);
}

// Both large sizes need the same 360000 bytes: 1200 a row times 300, and 900 a row times 400. The
// address of row 0 can stay the same only if the small size in between did not give the memory up.
TEST(BitmapTest, ShrinkingKeepsTheMemoryForTheNextPicture) {
  TBitmap bitmap;
  bitmap.SetSize(400, 300);
  const std::uint8_t* before = bitmap.ScanLine(0);
  bitmap.SetSize(100, 50);
  bitmap.SetSize(300, 400);
  EXPECT_EQ(bitmap.ScanLine(0), before);
}

}  // namespace

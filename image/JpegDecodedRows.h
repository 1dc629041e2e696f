// What libjpeg's decoded rows become in the bitmap's bytes: CMYK inks as
// blue, green, red, and grayscale as the grays of the bitmap's palette.
// Plain arithmetic on rows, apart from the library calls that deliver them.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

#include "image/InkConversion.h"

// Ink values to one colour channel: (1 - c) (1 - k) in 0..255, rounded;
// or, when given, through `conversion` (which may write over `cmyk`).
// Adobe's files store the inks inverted (255 means no ink).
void CmykRowToBgr(JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted,
                  const TInkConversion* conversion);

// A row of palette indices, in the first `width` bytes of a row with room
// for 24-bit pixels, widened in place to the grays of `grays`. The row is
// widened from its end, so no index is overwritten before it is read.
void WidenGrayRow(std::uint8_t* row, JDIMENSION width, const std::uint8_t* grays);

// The grays that a grayscale picture's bytes stand for: the quantizer's
// colour map, or every level as it is when there is none.
std::array<std::uint8_t, 256> GrayPalette(j_decompress_ptr cinfo);

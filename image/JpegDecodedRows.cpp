/*
 * Turns one decoded row at a time into bitmap bytes: inks become blue, green, red in a second
 * buffer, while gray indices are looked up in a table such as GrayPalette's and spread within
 * their own row.
 */
#include "image/JpegDecodedRows.h"

#include <cstddef>

void CmykRowToBgr(JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted,
                  const TInkConversion* conversion) {
  if (conversion != nullptr) {
    if (inverted) {
      // The conversion gets 0 as no ink, so inverted rows are flipped first, in the caller's own
      // buffer.
      for (JDIMENSION i = 0; i < 4 * width; ++i) cmyk[i] = static_cast<JSAMPLE>(255 - cmyk[i]);
    }
    conversion->ToBgr(cmyk, bgr, static_cast<int>(width));
    return;
  }
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    // Below, 255 means no ink: y = 255 with k = 128 gives (32640 + 127) / 255 = 128.
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // (a * b + 127) / 255 rounds a * b / 255 to nearest (255 is odd: no ties).
    bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
    bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
  }
}

void WidenGrayRow(std::uint8_t* row, JDIMENSION width, const std::uint8_t* grays) {
  // Testing before the decrement lets the unsigned count stop at 0, also for an empty row.
  for (JDIMENSION x = width; x-- > 0;) {
    const std::uint8_t gray = grays[row[x]];
    row[3 * x] = gray;
    row[3 * x + 1] = gray;
    row[3 * x + 2] = gray;
  }
}

std::array<std::uint8_t, 256> GrayPalette(j_decompress_ptr cinfo) {
  std::array<std::uint8_t, 256> grays{};
  if (cinfo->colormap == nullptr) {
    for (std::size_t i = 0; i < grays.size(); ++i) grays[i] = static_cast<std::uint8_t>(i);
  } else {
    for (int i = 0; i < cinfo->actual_number_of_colors && i < 256; ++i)
      grays[static_cast<std::size_t>(i)] = cinfo->colormap[0][i];
  }
  return grays;
}

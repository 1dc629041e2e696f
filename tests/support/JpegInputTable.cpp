// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegInputTable.h"

#include <algorithm>
#include <stdexcept>

#include "SampleJpegs.h"
#include "TestPicture.h"

namespace testsupport {

namespace {

// Makes a list of named JPEG files, each with a flag that tells whether it is damaged, and hands
// it out by reference. One generated picture goes through encoders that differ in sampling, colour
// space, progression and restart markers; damage is then done to the finished bytes. There are two
// lists, a large and a small one, each built on its first request and kept until the program ends.
void Sampling(jpeg_compress_struct& cinfo, int lumaH, int lumaV) {
  cinfo.comp_info[0].h_samp_factor = lumaH;
  cinfo.comp_info[0].v_samp_factor = lumaV;
  for (int c = 1; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
}

// Chroma factors are always 1, so the luma factors name the sampling: 2 and 2 give 4:2:0, 2 and 1
// give 4:2:2, 1 and 2 give 4:4:0. With restartRows 0 no restart markers are written, with 1 there
// is one for each row of MCUs.
std::vector<std::uint8_t> Encode(const RawImage& rgb, int lumaH, int lumaV, bool progressive, int restartRows) {
  return EncodeJpeg(rgb, JCS_RGB, [&](jpeg_compress_struct& cinfo) {
    jpeg_set_quality(&cinfo, 80, TRUE);
    Sampling(cinfo, lumaH, lumaV);
    if (progressive) jpeg_simple_progression(&cinfo);
    cinfo.restart_in_rows = restartRows;
  });
}

std::vector<std::uint8_t> Gray(const RawImage& rgb, bool progressive) {
  return EncodeJpeg(rgb, JCS_RGB, [&](jpeg_compress_struct& cinfo) {
    jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, 80, TRUE);
    // Comes after the colour space is set, because the library derives the list of scans from the
    // number of components.
    if (progressive) jpeg_simple_progression(&cinfo);
  });
}

// Plain CMYK inks (0 is no ink) from the picture, stored as CMYK with an
// Adobe segment that says so.
std::vector<std::uint8_t> Cmyk(const RawImage& rgb) {
  RawImage inks{rgb.width, rgb.height, 4, {}, {}};
  for (std::size_t i = 0; i + 2 < rgb.pixels.size(); i += 3) {
    const int r = rgb.pixels[i], g = rgb.pixels[i + 1], b = rgb.pixels[i + 2];
    // Black takes what all three inks have in common, so at least one of them is 0 and none is
    // negative: red 200, green 150, blue 50 give black 55 and the inks 0, 50 and 150.
    const int k = 255 - std::max({r, g, b});
    inks.pixels.insert(inks.pixels.end(), {static_cast<std::uint8_t>(255 - r - k), static_cast<std::uint8_t>(255 - g - k),
                                           static_cast<std::uint8_t>(255 - b - k), static_cast<std::uint8_t>(k)});
  }
  return EncodeJpeg(inks, JCS_CMYK, [](jpeg_compress_struct& cinfo) {
    jpeg_set_colorspace(&cinfo, JCS_CMYK);
    jpeg_set_quality(&cinfo, 80, TRUE);
  });
}

// The first half of the file: the decoder meets the end of the data in the
// middle of the picture.
std::vector<std::uint8_t> CutShort(std::vector<std::uint8_t> bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// A marker that has no place there, in the middle of the entropy-coded
// data: the decoder warns and fills the rest of that stretch with grey.
std::vector<std::uint8_t> StrayMarker(std::vector<std::uint8_t> bytes) {
  // A file of 1000 bytes gets the marker at offsets 600 and 601. It overwrites two bytes, so the
  // length stays the same and later data keeps its place. 0xD3 is a restart marker, the fourth in
  // their cycle of eight.
  const std::size_t at = bytes.size() * 3 / 5;
  bytes[at] = 0xFF;
  bytes[at + 1] = 0xD3;
  return bytes;
}

std::vector<JpegInput> MakeInputs(bool large) {
  // None of these sizes is a multiple of 8, so the blocks at the right and bottom edges are only
  // partly covered by the picture.
  const int width = large ? 613 : 181;
  const int height = large ? 411 : 123;
  const RawImage photo = PhotoLike(width, height, 5);
  std::vector<JpegInput> inputs = {
      {"4:2:0", Encode(photo, 2, 2, false, 0), false},
      {"4:2:2 with restart markers", Encode(photo, 2, 1, false, 1), false},
      {"4:4:4", Encode(photo, 1, 1, false, 0), false},
      {"4:4:0", Encode(photo, 1, 2, false, 0), false},
      {"progressive 4:2:0", Encode(photo, 2, 2, true, 0), false},
      {"progressive 4:4:4", Encode(photo, 1, 1, true, 0), false},
      {"grayscale", Gray(photo, false), false},
      {"grayscale progressive", Gray(photo, true), false},
      {"CMYK", Cmyk(photo), false},
      {"YCCK", MakeJpeg(SampleKind::Ycck, photo, 80), false},
      {"Adobe RGB", MakeJpeg(SampleKind::AdobeRgb, photo, 80), false},
      {"components in separate scans", MakeJpeg(SampleKind::SeparateScans, photo, 80), false},
      {"arithmetic coding", MakeJpeg(SampleKind::Arithmetic, photo, 80), false},
      {"4:2:0 cut short", CutShort(Encode(photo, 2, 2, false, 0)), true},
      {"4:2:2 with restart markers cut short", CutShort(Encode(photo, 2, 1, false, 1)), true},
      {"progressive cut short", CutShort(Encode(photo, 2, 2, true, 0)), true},
      {"grayscale cut short", CutShort(Gray(photo, false)), true},
      {"4:2:0 with a stray marker", StrayMarker(Encode(photo, 2, 2, false, 0)), true},
      {"restart markers and a stray marker", StrayMarker(Encode(photo, 2, 1, false, 1)), true},
  };
  // The tiny shapes go into the small list only: 19 files of the main picture and 3 for each of 6
  // shapes make 37. A test that wants these and the large files has to ask for both lists.
  if (!large) {
    // Covers a single row, a single column, a picture narrower than a block and a single pixel. 17
    // x 9 and 33 x 2 reach just one pixel into another block.
    const struct {
      int width, height;
    } shapes[] = {{97, 1}, {1, 83}, {4, 150}, {1, 1}, {17, 9}, {33, 2}};
    for (const auto& shape : shapes) {
      const RawImage small = PhotoLike(shape.width, shape.height, 9);
      const std::string size = std::to_string(shape.width) + " x " + std::to_string(shape.height);
      inputs.push_back({size + " 4:2:0", Encode(small, 2, 2, false, 0), false});
      inputs.push_back({size + " progressive 4:4:4", Encode(small, 1, 1, true, 0), false});
      inputs.push_back({size + " grayscale", Gray(small, false), false});
    }
  }
  return inputs;
}

}  // namespace

const std::vector<JpegInput>& JpegInputs(bool large) {
  if (large) {
    // A static inside the branch is built only when this branch first runs, so tests that ask for
    // the small list do not pay for the large files.
    static const std::vector<JpegInput> photoSized = MakeInputs(true);
    return photoSized;
  }
  static const std::vector<JpegInput> small = MakeInputs(false);
  return small;
}

}  // namespace testsupport

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegTestTools.h"

#include "files/OutputRecord.h"
#include "resample/FilteredStretch.h"
#include "stretch/StretchBitmap.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace jpegtest {

// Provides files and temporary directories for tests, reads the facts of a JPEG file, and computes
// reference results with direct libjpeg calls. A reference output is decoded to red-first samples,
// copied into a blue-first bitmap, stretched, turned back into red-first samples and encoded. Each
// decoder object is created and destroyed within one function, so calls share no state. File
// errors are thrown, while a stretch that fails is reported to GoogleTest and the work goes on.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "skalora-jpeg-XXXXXX").string();
  // mkdtemp replaces the six X in place with a name not yet taken and creates the directory, so
  // the pattern must be writable and is stored only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Give back write permission that a test took away, then clean up.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // The iterator enters a directory only when it moves on, so the permissions given here are in
    // place before its contents are read.
    if (entry.is_directory(ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    // The record of outputs beside them (files/OutputRecord.h).
    if (entry.path().filename() == kOutputRecordName) continue;
    names.push_back(entry.path().filename().string());
  }
  // A directory lists its entries in no particular order; sorting lets tests compare with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// The library's standard error manager prints the message and exits, which
// fails the test loudly; these helpers only see data that should be fine.

JpegFacts InspectJpeg(const std::vector<std::uint8_t>& bytes) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors;
  // The error manager must be in place before the decoder is created, as creation already reports
  // through it.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  // Markers are kept only if asked for before the header is read. 64 bytes are enough to note that
  // a marker is there, but APP2 is kept whole because the ICC profile is put together from it.
  // APP0 is not requested, so it is missing from savedMarkers; its facts come from the JFIF
  // fields.
  jpeg_save_markers(&cinfo, JPEG_COM, 64);
  for (int n = 1; n < 16; ++n) jpeg_save_markers(&cinfo, JPEG_APP0 + n, n == 2 ? 0xFFFF : 64);
  jpeg_read_header(&cinfo, TRUE);

  JpegFacts facts;
  facts.width = static_cast<int>(cinfo.image_width);
  facts.height = static_cast<int>(cinfo.image_height);
  facts.components = cinfo.num_components;
  facts.colorSpace = cinfo.jpeg_color_space;
  facts.progressive = cinfo.progressive_mode != FALSE;
  facts.multipleScans = jpeg_has_multiple_scans(&cinfo) != FALSE;
  facts.arithmetic = cinfo.arith_code != FALSE;
  facts.restartInterval = cinfo.restart_interval;
  for (int c = 0; c < cinfo.num_components; ++c) {
    facts.sampling.push_back({cinfo.comp_info[c].h_samp_factor, cinfo.comp_info[c].v_samp_factor});
    facts.quantTableOfComponent.push_back(cinfo.comp_info[c].quant_tbl_no);
  }
  // Stops at the first empty slot, so a table's index in the list equals its slot number and
  // quantTableOfComponent can be used as an index. Only tables that stand before the first scan
  // have been read by now.
  for (int slot = 0; slot < NUM_QUANT_TBLS && cinfo.quant_tbl_ptrs[slot] != nullptr; ++slot) {
    std::array<int, 64> table{};
    for (int i = 0; i < 64; ++i) table[i] = cinfo.quant_tbl_ptrs[slot]->quantval[i];
    facts.quantTables.push_back(table);
  }
  facts.jfif = cinfo.saw_JFIF_marker != FALSE;
  facts.jfifMajor = cinfo.JFIF_major_version;
  facts.jfifMinor = cinfo.JFIF_minor_version;
  facts.densityUnit = cinfo.density_unit;
  facts.xDensity = cinfo.X_density;
  facts.yDensity = cinfo.Y_density;
  facts.adobe = cinfo.saw_Adobe_marker != FALSE;
  for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr; marker = marker->next) {
    facts.savedMarkers.push_back(marker->marker);
  }
  JOCTET* icc = nullptr;
  unsigned iccLength = 0;
  if (jpeg_read_icc_profile(&cinfo, &icc, &iccLength)) {
    facts.iccProfile.assign(icc, icc + iccLength);
    // The library allocates the profile with malloc and leaves it to the caller. Without a profile
    // the call returns false and there is nothing to free.
    std::free(icc);
  }
  // Releases the tables and saved markers as well, so everything needed from them is copied above.
  jpeg_destroy_decompress(&cinfo);
  return facts;
}

RawImage ReferenceDecode(const std::vector<std::uint8_t>& bytes, J_DCT_METHOD dct, bool blockSmoothing,
                         bool quantize) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Reading the header sets the defaults and starting the decoder fixes the settings, so changes
  // belong between the two.
  cinfo.dct_method = dct;
  cinfo.do_block_smoothing = blockSmoothing ? TRUE : FALSE;
  if (quantize) {
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 236;
  }
  jpeg_start_decompress(&cinfo);
  RawImage image;
  image.width = static_cast<int>(cinfo.output_width);
  image.height = static_cast<int>(cinfo.output_height);
  // With quantization this is 1, as each pixel is then an index into the colour map.
  image.components = cinfo.output_components;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * image.components);
  while (cinfo.output_scanline < cinfo.output_height) {
    // The library advances output_scanline with each row read, so the row's address is computed
    // anew every time.
    JSAMPROW row = image.pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * image.width *
                                             image.components;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  if (cinfo.quantize_colors) {
    // The map belongs to the decoder and must be copied before it finishes. Only the first
    // component's values are taken, which is all there is for a gray file, and there may be fewer
    // than the number asked for.
    for (int i = 0; i < cinfo.actual_number_of_colors; ++i) image.grayMap.push_back(cinfo.colormap[0][i]);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return image;
}

std::vector<std::uint8_t> ReferenceEncode(const RawImage& rgb, int quality, bool progressive) {
  return testsupport::EncodeJpeg(rgb, JCS_RGB, [&](jpeg_compress_struct& cinfo) {
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
  });
}

std::vector<std::uint8_t> ReferenceEncode(const RawImage& rgb, const ReferenceEncoding& encoding) {
  return testsupport::EncodeJpeg(rgb, JCS_RGB, [&](jpeg_compress_struct& cinfo) {
    // Must come first: setting the colour space resets the components and their sampling factors,
    // which would undo the loop below. The progression comes last because its scans depend on the
    // number of components.
    if (encoding.gray) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_set_quality(&cinfo, encoding.quality, TRUE);
    if (encoding.fullChroma) {
      for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
      }
    }
    if (encoding.optimize) cinfo.optimize_coding = TRUE;
    if (encoding.progressive) jpeg_simple_progression(&cinfo);
  });
}

TBitmap BitmapOf(const RawImage& decoded) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(decoded.width, decoded.height);
  for (int y = 0; y < decoded.height; ++y) {
    std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < decoded.width; ++x, row += 3) {
      const std::uint8_t* pixel = decoded.Pixel(x, y);
      if (decoded.components == 3) {
        row[0] = pixel[2];
        row[1] = pixel[1];
        row[2] = pixel[0];
      } else {
        // In a quantized picture the sample is an index: a 7 stands for the gray value grayMap[7].
        // Without a map the sample is the gray value itself.
        const std::uint8_t gray = decoded.grayMap.empty() ? pixel[0] : decoded.grayMap[pixel[0]];
        row[0] = row[1] = row[2] = gray;
      }
    }
  }
  return bitmap;
}

std::vector<std::uint8_t> ReferenceOutput(const std::vector<std::uint8_t>& input, bool quantizeGray,
                                          const ReferenceResize& resize, const ReferenceEncoding& encoding) {
  const JpegFacts facts = InspectJpeg(input);
  // Quantization is limited to files with one component, since ReferenceDecode keeps a map for one
  // component only.
  return ReferenceOutputOfPixels(ReferenceDecode(input, JDCT_FLOAT, true, quantizeGray && facts.components == 1),
                                 resize, encoding);
}

std::vector<std::uint8_t> ReferenceOutputOfPixels(const RawImage& decoded, const ReferenceResize& resize,
                                                  const ReferenceEncoding& encoding) {
  TBitmap source = BitmapOf(decoded);
  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetSize(resize.width, resize.height);
  // A kernel selects the filtered stretch; without one the bitmap stretcher does the work.
  if (resize.kernel != nullptr) {
    FilteredStretch(source, target, resize.kernel, 3.0f, StretchOptions{StretchPath::Reference, 1, resize.weights});
  } else {
    TStretchBitmap stretcher([](const std::string& message) { ADD_FAILURE() << message; });
    stretcher.Source = &source;
    stretcher.Target = &target;
    // The corners are the last pixels themselves, not one past them: a width of 100 gives 99.
    stretcher.SourcePlane = {false, {0, 0}, {source.Width() - 1, 0}, {0, source.Height() - 1}};
    stretcher.TargetPlane = {false, {0, 0}, {resize.width - 1, 0}, {0, resize.height - 1}};
    // A failure is recorded without leaving the function, so the target is still encoded and
    // returned.
    EXPECT_TRUE(stretcher.Execute());
  }
  return ReferenceEncode(ToRgb(target), encoding);
}

std::vector<std::uint8_t> EncodeRaw(const RawImage& image, J_COLOR_SPACE inSpace, J_COLOR_SPACE fileSpace,
                                    bool adobeMarker) {
  return testsupport::EncodeJpeg(image, inSpace, [&](jpeg_compress_struct& cinfo) {
    jpeg_set_colorspace(&cinfo, fileSpace);
    // Quality 100 and equal sampling factors keep the file's samples close to the ones given.
    jpeg_set_quality(&cinfo, 100, TRUE);
    for (int c = 0; c < cinfo.num_components; ++c) {
      cinfo.comp_info[c].h_samp_factor = 1;
      cinfo.comp_info[c].v_samp_factor = 1;
    }
    // Set after the colour space, because jpeg_set_colorspace chooses this flag itself and would
    // overwrite it.
    cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
  });
}

double MeanAbsDiff(const TBitmap& bitmap, const RawImage& rgb) {
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
  EXPECT_EQ(bitmap.Width(), rgb.width);
  EXPECT_EQ(bitmap.Height(), rgb.height);
  // The expectations above do not stop the function. Returning here keeps the loops from reading
  // outside the smaller picture, and the huge value exceeds any sensible tolerance.
  if (bitmap.Width() != rgb.width || bitmap.Height() != rgb.height) return 1e9;
  double sum = 0;
  for (int y = 0; y < rgb.height; ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < rgb.width; ++x) {
      // Channel 0 is red, the third byte of a bitmap pixel: at x 4, channels 0 to 2 read bytes 14,
      // 13 and 12.
      for (int c = 0; c < 3; ++c) sum += std::abs(row[3 * x + 2 - c] - rgb.Pixel(x, y)[c]);
    }
  }
  return sum / (3.0 * rgb.width * rgb.height);
}

// Expects a 24-bit bitmap and undoes the swap of BitmapOf: a three-component picture that goes
// through both comes back unchanged.
RawImage ToRgb(const TBitmap& bitmap) {
  RawImage image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  image.components = 3;
  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < image.width; ++x) {
      image.pixels.insert(image.pixels.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
    }
  }
  return image;
}

std::string WholeDecodeError(TJPEGImage& jpeg) {
  try {
    TBitmap bitmap;
    jpeg.DecodeToBitmap(bitmap);
  } catch (const std::exception& error) {
    return error.what();
  }
  // Reached only when nothing was thrown. The test is marked as failed, and the caller gets an
  // empty text in place of a message.
  ADD_FAILURE() << "the whole decode passed";
  return {};
}

}  // namespace jpegtest

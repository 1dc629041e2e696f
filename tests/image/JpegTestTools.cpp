/*
 * Gives the JPEG tests their files, temporary folders and independent reference results, calling
 * libjpeg directly. The decode and inspection helpers take a whole file in memory and return plain
 * values, so nothing of the library's state outlives a call. Both public encoders go through one
 * private routine and differ only in the settings they hand it. Pictures travel as tightly packed
 * rows, red first for RGB, while bitmaps hold blue first; the comparison and conversion helpers at
 * the end bridge the two orders.
 */
#include "JpegTestTools.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace jpegtest {

std::string TestData(const std::string& name) { return std::string(SKALORA_TESTDATA_DIR) + "/" + name; }

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // Stream buffer iterators take the bytes raw; formatted reading would skip those that look like
  // white space.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this one check covers opening as well as
  // writing.
  if (!out) throw std::runtime_error("cannot write " + path);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "skalora-jpeg-XXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs a writable string, which afterwards holds the
  // folder's real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Give back write permission that a test took away, then clean up.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    if (entry.is_directory(ignored)) {
      // The iterator enters a folder only after this body has run for it, so rights given back
      // here let it descend and let the removal below empty the folder.
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order; sorting lets a test compare against a fixed list.
  // Names inside subfolders are not included.
  std::sort(names.begin(), names.end());
  return names;
}

// The library's standard error manager prints the message and exits, which
// fails the test loudly; these helpers only see data that should be fine.

JpegFacts InspectJpeg(const std::vector<std::uint8_t>& bytes) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  // Markers must be registered before the header is read, or the library drops them. At most 64
  // bytes of each are kept, which is enough because only the marker codes are reported.
  jpeg_save_markers(&cinfo, JPEG_COM, 64);
  // Starts at APP1, so a JFIF header is not in savedMarkers; it shows in the jfif fields instead.
  for (int n = 1; n < 16; ++n) jpeg_save_markers(&cinfo, JPEG_APP0 + n, 64);
  // Reading stops at the first scan, so the facts below reflect only what stands before it.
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
  // Stops at the first empty slot, which keeps an index into quantTables equal to the table number
  // in quantTableOfComponent.
  for (int slot = 0; slot < NUM_QUANT_TBLS && cinfo.quant_tbl_ptrs[slot] != nullptr; ++slot) {
    std::array<int, 64> table{};
    // The library holds the values in natural row order, not in the file's zigzag order.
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
  // Decoding settings go between the header, which resets them to defaults, and the start, which
  // fixes them.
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
  image.components = cinfo.output_components;
  // The output size and component count are known only once decompression has started; a quantized
  // picture has one component, the index into the colour map.
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * image.components);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = image.pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * image.width *
                                             image.components;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  if (cinfo.quantize_colors) {
    // The map belongs to the decoder and goes with it, so it is copied first. Only its first
    // component is taken, which for a gray picture is the whole map.
    for (int i = 0; i < cinfo.actual_number_of_colors; ++i) image.grayMap.push_back(cinfo.colormap[0][i]);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return image;
}

namespace {

std::vector<std::uint8_t> Encode(const RawImage& image, J_COLOR_SPACE space,
                                 void (*configure)(jpeg_compress_struct&, const void*), const void* context) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer the library allocates one itself and leaves it to the caller, hence the
  // free after the copy below.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = image.components;
  cinfo.in_color_space = space;
  // The defaults depend on the input colour space, so that is set before; they overwrite earlier
  // settings, so configure runs after.
  jpeg_set_defaults(&cinfo);
  configure(cinfo, context);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.Pixel(0, static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Buffer and size hold their final values only after jpeg_finish_compress.
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  free(buffer);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> ReferenceEncode(const RawImage& rgb, int quality, bool progressive) {
  struct Settings {
    int quality;
    bool progressive;
  } settings{quality, progressive};
  // The settings can live on the stack because Encode has finished with the pointer when it
  // returns.
  return Encode(rgb, JCS_RGB,
                [](jpeg_compress_struct& cinfo, const void* context) {
                  const auto* s = static_cast<const Settings*>(context);
                  cinfo.dct_method = JDCT_FLOAT;
                  jpeg_set_quality(&cinfo, s->quality, TRUE);
                  if (s->progressive) jpeg_simple_progression(&cinfo);
                },
                &settings);
}

std::vector<std::uint8_t> EncodeRaw(const RawImage& image, J_COLOR_SPACE inSpace, J_COLOR_SPACE fileSpace,
                                    bool adobeMarker) {
  struct Settings {
    J_COLOR_SPACE fileSpace;
    bool adobeMarker;
  } settings{fileSpace, adobeMarker};
  return Encode(image, inSpace,
                [](jpeg_compress_struct& cinfo, const void* context) {
                  const auto* s = static_cast<const Settings*>(context);
                  // Comes first because it resets the component count, the sampling factors and
                  // the Adobe flag, which the lines below read or replace.
                  jpeg_set_colorspace(&cinfo, s->fileSpace);
                  // Quality 100 scales every quantizer down to 1, the least loss quantizing
                  // allows.
                  jpeg_set_quality(&cinfo, 100, TRUE);
                  for (int c = 0; c < cinfo.num_components; ++c) {
                    cinfo.comp_info[c].h_samp_factor = 1;
                    cinfo.comp_info[c].v_samp_factor = 1;
                  }
                  cinfo.write_Adobe_marker = s->adobeMarker ? TRUE : FALSE;
                },
                &settings);
}

RawImage ReadPpm(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  std::size_t at = 0;
  // Returns the next header word, skipping white space and # comments before it, and leaves the
  // position on the byte that ended it. At the end of the data the word is empty, which the checks
  // below or stoi reject.
  auto token = [&]() {
    std::string text;
    while (at < bytes.size()) {
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else if (std::isspace(bytes[at])) {
        if (!text.empty()) break;
        ++at;
      } else {
        text += static_cast<char>(bytes[at++]);
      }
    }
    return text;
  };
  if (token() != "P6") throw std::runtime_error("not a binary PPM: " + path);
  RawImage image;
  image.width = std::stoi(token());
  image.height = std::stoi(token());
  if (token() != "255") throw std::runtime_error("not an 8-bit PPM: " + path);
  // After "P6\n48 32\n255\n" the position is 12, the last newline, and the pixels start at 13.
  // Skipping more would eat pixels whose value happens to be a white-space code.
  ++at;  // the one white-space byte before the pixels
  image.components = 3;
  image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  // Surplus bytes fail here just as missing ones do.
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    throw std::runtime_error("short PPM: " + path);
  }
  return image;
}

double MeanAbsDiff(const TBitmap& bitmap, const RawImage& rgb) {
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
  EXPECT_EQ(bitmap.Width(), rgb.width);
  EXPECT_EQ(bitmap.Height(), rgb.height);
  // The expectations above do not stop the function, so this keeps the loops inside both pictures;
  // the huge value also fails a caller's upper bound.
  if (bitmap.Width() != rgb.width || bitmap.Height() != rgb.height) return 1e9;
  double sum = 0;
  for (int y = 0; y < rgb.height; ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < rgb.width; ++x) {
      // Channel c of the red-first picture is at offset 2 - c in the bitmap: red, c = 0, at 2 and
      // blue, c = 2, at 0.
      for (int c = 0; c < 3; ++c) sum += std::abs(row[3 * x + 2 - c] - rgb.Pixel(x, y)[c]);
    }
  }
  // The mean is per channel, not per pixel: in a 2 × 1 picture, one channel off by 6 gives 6 / 6 =
  // 1.
  return sum / (3.0 * rgb.width * rgb.height);
}

// Reads three bytes per pixel without looking at the format, so the bitmap has to be a 24-bit one.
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

}  // namespace jpegtest

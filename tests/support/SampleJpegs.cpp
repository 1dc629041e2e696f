// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleJpegs.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>

namespace testsupport {

namespace {

// Each component in a scan of its own, all coefficients at once.
const jpeg_scan_info kSeparateScans[] = {
    {1, {0}, 0, 63, 0, 0},
    {1, {1}, 0, 63, 0, 0},
    {1, {2}, 0, 63, 0, 0},
};

// CMYK inks for a red-first picture, stored inverted as Adobe programs
// store them (255 is no ink): black takes what the three colours share.
RawImage AdobeInks(const RawImage& rgb) {
  RawImage inks;
  inks.width = rgb.width;
  inks.height = rgb.height;
  inks.components = 4;
  inks.pixels.reserve(static_cast<std::size_t>(rgb.width) * rgb.height * 4);
  // Stops at the last whole triple, so stray bytes at the end of the pixels are ignored.
  for (std::size_t i = 0; i + 2 < rgb.pixels.size(); i += 3) {
    const int r = rgb.pixels[i], g = rgb.pixels[i + 1], b = rgb.pixels[i + 2];
    const int brightest = std::max({r, g, b});
    // Each colour is scaled against the brightest one and rounded to the nearest, so that
    // multiplying by black and dividing by 255 gives it back. For (200, 100, 50) the inks are 255,
    // 128, 64 and black 200; 128 * 200 / 255 is 100 again. A black pixel would divide by zero, so
    // it gets no coloured ink (255) and full black (0).
    const auto share = [&](int value) {
      return static_cast<std::uint8_t>(brightest == 0 ? 255 : (value * 255 + brightest / 2) / brightest);
    };
    inks.pixels.insert(inks.pixels.end(), {share(r), share(g), share(b), static_cast<std::uint8_t>(brightest)});
  }
  return inks;
}

}  // namespace

const std::vector<SampleKind>& AllSampleKinds() {
  static const std::vector<SampleKind> kinds = {
      SampleKind::Baseline,  SampleKind::Restart422, SampleKind::Progressive,
      SampleKind::SeparateScans, SampleKind::Arithmetic, SampleKind::AdobeRgb,
      SampleKind::Grayscale, SampleKind::Ycck,       SampleKind::TwelveBit,
  };
  return kinds;
}

std::string SampleFileName(SampleKind kind) {
  switch (kind) {
    case SampleKind::Baseline: return "baseline.jpg";
    case SampleKind::Restart422: return "restart-422.jpg";
    case SampleKind::Progressive: return "progressive.jpg";
    case SampleKind::SeparateScans: return "separate-scans.jpg";
    case SampleKind::Arithmetic: return "arithmetic.jpg";
    case SampleKind::AdobeRgb: return "adobe-rgb.jpg";
    case SampleKind::Grayscale: return "gray.jpg";
    case SampleKind::Ycck: return "ycck.jpg";
    case SampleKind::TwelveBit: return "twelve-bit.jpg";
  }
  throw std::logic_error("unknown sample kind");
}

const RawImage& SamplePicture() {
  static const RawImage picture = PhotoLike(kSampleWidth, kSampleHeight);
  return picture;
}

const std::vector<std::uint8_t>& SampleJpeg(SampleKind kind) {
  static std::mutex mutex;
  static std::map<SampleKind, std::vector<std::uint8_t>> made;
  // Held while a missing file is encoded, so two threads never make the same kind twice. MakeJpeg
  // must not call back into this function, as the mutex isn't recursive.
  std::lock_guard lock(mutex);
  auto found = made.find(kind);
  if (found == made.end()) found = made.emplace(kind, MakeJpeg(kind, SamplePicture(), 75)).first;
  // The reference outlives the lock: map entries don't move when others are added, and none is
  // ever erased or changed.
  return found->second;
}

std::string SampleJpegText(SampleKind kind) {
  const auto& bytes = SampleJpeg(kind);
  // Built from the iterator range, so zero bytes inside the file are kept.
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> MakeJpeg(SampleKind kind, const RawImage& rgb, int quality) {
  // TRUE caps the quantization steps at 255, as baseline files need, even at very low quality.
  const auto withQuality = [quality](jpeg_compress_struct& cinfo) { jpeg_set_quality(&cinfo, quality, TRUE); };
  switch (kind) {
    case SampleKind::Baseline:
      return EncodeJpeg(rgb, JCS_RGB, withQuality);
    case SampleKind::Restart422:
      return EncodeJpeg(rgb, JCS_RGB, [&](jpeg_compress_struct& cinfo) {
        withQuality(cinfo);
        // The defaults sample luma 2x2 against chroma 1x1; one row less makes it 2x1, which is
        // 4:2:2.
        cinfo.comp_info[0].v_samp_factor = 1;
        cinfo.optimize_coding = TRUE;
        // Counted in MCU rows; the library turns it into MCUs. With 16-pixel MCUs a width of 227
        // gives an interval of 15.
        cinfo.restart_in_rows = 1;
      });
    case SampleKind::Progressive:
      return EncodeJpeg(rgb, JCS_RGB, [&](jpeg_compress_struct& cinfo) {
        withQuality(cinfo);
        jpeg_simple_progression(&cinfo);
      });
    case SampleKind::SeparateScans:
      return EncodeJpeg(rgb, JCS_RGB, [&](jpeg_compress_struct& cinfo) {
        withQuality(cinfo);
        // The library keeps only the pointer, so the script has to live until the encode ends; its
        // three scans match the three YCbCr components.
        cinfo.scan_info = kSeparateScans;
        cinfo.num_scans = 3;
      });
    case SampleKind::Arithmetic:
      return EncodeJpeg(rgb, JCS_RGB, [&](jpeg_compress_struct& cinfo) {
        withQuality(cinfo);
        cinfo.arith_code = TRUE;
      });
    case SampleKind::AdobeRgb:
      return EncodeJpeg(rgb, JCS_RGB, [&](jpeg_compress_struct& cinfo) {
        jpeg_set_colorspace(&cinfo, JCS_RGB);
        withQuality(cinfo);
      });
    case SampleKind::Grayscale:
      return EncodeJpeg(rgb, JCS_RGB, [&](jpeg_compress_struct& cinfo) {
        // The input stays RGB with three components; the library works out the luma and stores
        // that alone.
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
        withQuality(cinfo);
      });
    case SampleKind::Ycck:
      return EncodeJpeg(AdobeInks(rgb), JCS_CMYK, [&](jpeg_compress_struct& cinfo) {
        jpeg_set_colorspace(&cinfo, JCS_YCCK);
        withQuality(cinfo);
        // Has to follow jpeg_set_colorspace, which sets the component count to 4 and gives the
        // first and last component 2x2 sampling.
        for (int c = 0; c < cinfo.num_components; ++c) {
          cinfo.comp_info[c].h_samp_factor = 1;
          cinfo.comp_info[c].v_samp_factor = 1;
        }
      });
    case SampleKind::TwelveBit:
      // The compressed data stays that of the 8-bit Baseline file; only the frame header changes.
      return WithTwelveBitFrame(MakeJpeg(SampleKind::Baseline, rgb, quality));
  }
  throw std::logic_error("unknown sample kind");
}

// The library's standard error manager prints the message and exits: these
// encodes only see pictures that should be fine.
std::vector<std::uint8_t> EncodeJpeg(const RawImage& image, J_COLOR_SPACE inSpace,
                                     const std::function<void(jpeg_compress_struct&)>& configure,
                                     const std::function<void(jpeg_compress_struct&)>& afterStart) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // Set before jpeg_create_compress, which already reports its own errors through it.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from null and 0, the library allocates the buffer itself and replaces it as the file
  // grows; pointer and size are final only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = image.components;
  cinfo.in_color_space = inSpace;
  // Picks the stored colour space from in_color_space, so that must be set by now; configure comes
  // later so its changes aren't overwritten.
  jpeg_set_defaults(&cinfo);
  configure(cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // Extra segments fit only here, after the file header and before the first scanline.
  if (afterStart) afterStart(cinfo);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The library's row type isn't const, but compression only reads the samples.
    JSAMPROW row = const_cast<JSAMPROW>(image.Pixel(0, static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  // jpeg_destroy_compress leaves the output buffer to the caller, who frees it with free.
  std::free(buffer);
  return bytes;
}

std::vector<std::uint8_t> WithTwelveBitFrame(std::vector<std::uint8_t> jpeg) {
  // Segments follow the SOI marker back to back until the frame header.
  std::size_t at = 2;
  // The bound covers the furthest byte touched below, at + 4.
  while (at + 4 < jpeg.size() && jpeg[at] == 0xFF) {
    const int marker = jpeg[at + 1];
    if (marker == 0xC0 || marker == 0xC1) {
      jpeg[at + 1] = 0xC1;
      jpeg[at + 4] = 12;  // sample precision, right after the segment length
      return jpeg;
    }
    // The big-endian length counts its own two bytes but not the marker's, hence the 2: a length
    // of 16 at offset 2 leads to offset 20.
    at += 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
  }
  // Also reached for empty or very short input, where the loop never runs.
  throw std::runtime_error("no sequential frame header found");
}

}  // namespace testsupport

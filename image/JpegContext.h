// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The libjpeg contexts of the JPEG object, each with everything it needs
// (its error manager, its source or destination, the scan counter and the
// memory ceiling), destroyed on every way out of the C++ scope that owns it.
// Their Fail is where a library call's false (JpegLibraryCalls.h) becomes
// the program's error (ThrowLibraryError).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <limits>

#include <jpeglib.h>

#include "image/Errors.h"
#include "image/JpegBufferDestination.h"
#include "image/JpegErrorManager.h"
#include "image/JpegLibraryCalls.h"
#include "image/JpegLimits.h"
#include "image/JpegMemorySource.h"
#include "image/PixelBuffer.h"

// A decompressor over held data with an error manager, scan counter and
// memory ceiling of its own, destroyed on every way out of the C++ scope
// that owns it.
struct Decompressor {
  ErrorManager errors;
  MemorySource source;
  jpeg_progress_mgr scanCounter{};
  DecodeSetup setup;
  jpeg_decompress_struct cinfo{};

  Decompressor(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels) {
    InitErrorManager(errors);
    cinfo.err = &errors.pub;
    InitMemorySource(source, data, size);
    scanCounter.progress_monitor = CountScans;
    const std::uint64_t ceiling = JpegMemoryCeiling(maxPixels);
    setup = DecodeSetup{&source, &scanCounter,
                        static_cast<long>(std::min<std::uint64_t>(ceiling, std::numeric_limits<long>::max())), false};
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  // Refuses a picture of more than `maxPixels` pixels once the header is read.
  void CheckPixelLimit(std::uint64_t maxPixels) const {
    if (std::uint64_t{cinfo.image_width} * cinfo.image_height > maxPixels) {
      throw EPictureTooLarge(cinfo.image_width, cinfo.image_height, maxPixels);
    }
  }

  [[noreturn]] void Fail() const {
    if (errors.tooManyScans) throw ETooManyScans(kMaxScans);
    ThrowLibraryError(errors, cinfo.image_width, cinfo.image_height);
  }
};

// A compressor writing into `out`; see Decompressor.
struct Compressor {
  ErrorManager errors;
  BufferDestination destination;
  jpeg_compress_struct cinfo{};

  Compressor(PixelBuffer* out, std::size_t initialSize) {
    InitErrorManager(errors);
    cinfo.err = &errors.pub;
    InitBufferDestination(destination, out, initialSize);
  }
  ~Compressor() { jpeg_destroy_compress(&cinfo); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  [[noreturn]] void Fail() const { ThrowLibraryError(errors, cinfo.image_width, cinfo.image_height); }
};

// A compressor whose output is dropped (see CollectStripeTokens); also the
// context of the library's table builder (MakeOptimalTable).
struct DiscardingCompressor {
  ErrorManager errors;
  DiscardDestination destination;
  jpeg_compress_struct cinfo{};

  DiscardingCompressor() {
    InitErrorManager(errors);
    cinfo.err = &errors.pub;
    InitDiscardDestination(destination);
  }
  ~DiscardingCompressor() { jpeg_destroy_compress(&cinfo); }
  DiscardingCompressor(const DiscardingCompressor&) = delete;
  DiscardingCompressor& operator=(const DiscardingCompressor&) = delete;

  [[noreturn]] void Fail() const { ThrowLibraryError(errors, cinfo.image_width, cinfo.image_height); }
};

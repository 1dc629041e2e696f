// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The destination manager that takes libjpeg's encoded bytes into a growing
// buffer, kept apart as libjpeg keeps its own (jdatadst): the JPEG object's
// held data, whose memory serves one file of a batch after another.
#pragma once

#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

#include "image/PixelBuffer.h"

struct BufferDestination {
  jpeg_destination_mgr pub;
  PixelBuffer* out;
  std::size_t initialSize;
};

// Sets `destination` up to write into `out`, starting with room for
// `initialSize` bytes (or all the room `out` already has).
void InitBufferDestination(BufferDestination& destination, PixelBuffer* out, std::size_t initialSize);

// A destination that drops what the library writes, for a compressor whose
// coefficients are what counts (see CollectStripeTokens).
struct DiscardDestination {
  jpeg_destination_mgr pub;
  JOCTET Buffer[4096];
};

void InitDiscardDestination(DiscardDestination& destination);

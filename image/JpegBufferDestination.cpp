// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/JpegBufferDestination.h"

#include <algorithm>

#include <jerror.h>

namespace {

// Makes the buffer larger (doubling) and points the library past the `used`
// bytes already written. False when memory runs out.
bool GrowDestination(BufferDestination& destination, std::size_t used) noexcept {
  PixelBuffer& out = *destination.out;
  try {
    out.Resize(used == 0 ? destination.initialSize : out.Size() * 2, used != 0);
  } catch (...) {
    return false;
  }
  destination.pub.next_output_byte = out.Data() + used;
  destination.pub.free_in_buffer = out.Size() - used;
  return true;
}

void InitDestination(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<BufferDestination*>(cinfo->dest);
  // All the room the buffer has from earlier files, at least the first guess.
  destination->initialSize = std::max(destination->initialSize, destination->out->Capacity());
  if (!GrowDestination(*destination, 0)) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
}

// Called when the whole buffer is full.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<BufferDestination*>(cinfo->dest);
  if (!GrowDestination(*destination, destination->out->Size())) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<BufferDestination*>(cinfo->dest);
  destination->out->Resize(destination->out->Size() - destination->pub.free_in_buffer);
}

void StartDiscarding(j_compress_ptr cinfo) {
  auto* destination = reinterpret_cast<DiscardDestination*>(cinfo->dest);
  destination->pub.next_output_byte = destination->Buffer;
  destination->pub.free_in_buffer = sizeof destination->Buffer;
}

boolean DiscardBuffer(j_compress_ptr cinfo) {
  StartDiscarding(cinfo);
  return TRUE;
}

void StopDiscarding(j_compress_ptr) {}

}  // namespace

void InitBufferDestination(BufferDestination& destination, PixelBuffer* out, std::size_t initialSize) {
  destination.pub.init_destination = InitDestination;
  destination.pub.empty_output_buffer = EmptyOutputBuffer;
  destination.pub.term_destination = TermDestination;
  destination.out = out;
  destination.initialSize = initialSize;
}

void InitDiscardDestination(DiscardDestination& destination) {
  destination.pub.init_destination = StartDiscarding;
  destination.pub.empty_output_buffer = DiscardBuffer;
  destination.pub.term_destination = StopDiscarding;
}

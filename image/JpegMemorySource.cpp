/*
 * Implements libjpeg's source callbacks over one block of memory. The buffer starts empty, so the
 * library's first read calls FillInputBuffer, which hands over the whole block; each later call
 * supplies a two-byte end marker instead.
 */
#include "image/JpegMemorySource.h"

#include <jerror.h>

namespace {

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  // The cast holds because pub is MemorySource's first member.
  auto* source = reinterpret_cast<MemorySource*>(cinfo->src);
  if (!source->deliveredAny) {
    if (source->size == 0) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    source->deliveredAny = true;
    source->pub.next_input_byte = source->data;
    source->pub.bytes_in_buffer = source->size;
    return TRUE;
  }
  // The data ran out early: pretend the file ends here, so that the library
  // finishes the picture with what it has.
  WARNMS(cinfo, JWRN_JPEG_EOF);
  source->pub.next_input_byte = kEndOfImage;
  source->pub.bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long numBytes) {
  jpeg_source_mgr* source = cinfo->src;
  if (numBytes <= 0) return;
  // With 3 held bytes left, a skip of 5 takes those, refills with the marker and passes over its 2
  // bytes, leaving the buffer empty.
  while (numBytes > static_cast<long>(source->bytes_in_buffer)) {
    numBytes -= static_cast<long>(source->bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  source->next_input_byte += numBytes;
  source->bytes_in_buffer -= static_cast<std::size_t>(numBytes);
}

void TermSource(j_decompress_ptr) {}

}  // namespace

void InitMemorySource(MemorySource& source, const JOCTET* data, std::size_t size) {
  source.pub.init_source = InitSource;
  source.pub.fill_input_buffer = FillInputBuffer;
  source.pub.skip_input_data = SkipInputData;
  source.pub.resync_to_restart = jpeg_resync_to_restart;
  source.pub.term_source = TermSource;
  source.pub.next_input_byte = nullptr;
  source.pub.bytes_in_buffer = 0;
  source.data = data;
  // Null data counts as empty, so the first fill raises JERR_INPUT_EMPTY.
  source.size = data != nullptr ? size : 0;
  source.deliveredAny = false;
}

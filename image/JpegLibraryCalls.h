// Every libjpeg call of the JPEG object that can fail, each in a small
// C-style function under its own setjmp. On a fatal library error, or when
// the scan counter ends the decoding, the error manager (JpegErrorManager.h)
// jumps back into the function, which returns false; the error's code and
// text are then in the error manager. A jump passes over destructors, so no
// C++ object with one may live here: these functions are kept apart from the
// JPEG object's C++, which owns the library's contexts and throws.
#pragma once

#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

#include "image/InkConversion.h"
#include "image/JpegBufferDestination.h"
#include "image/JpegMemorySource.h"

// The context's limits and source, set before anything is read: the memory
// ceiling, the scan counter and the held data.
struct DecodeSetup {
  MemorySource* source;
  jpeg_progress_mgr* scanCounter;
  long memoryCeiling;
  // The header's photo segments are kept in the decompressor's memory:
  // EXIF and XMP (APP1), the colour profile (APP2), IPTC (APP13).
  bool keepPhotoSegments;
};

// Creates the decompressor and reads the header, up to the first scan.
bool ReadHeader(j_decompress_ptr cinfo, const DecodeSetup* setup, bool* multipleScans);

// The colour profile from the kept APP2 segments, in memory of malloc() that
// the caller frees; *data stays null when there is none or its chunks do not
// make one whole profile. The library's warning about broken chunks is not
// kept: the picture itself is whole.
bool ReadIccProfile(j_decompress_ptr cinfo, JOCTET** data, unsigned* length);

// What the decoded rows hold: gray (levels or palette indices), blue, green,
// red, or CMYK inks that are turned into blue, green, red as they come.
enum class DecodedKind { Gray, Colour, Cmyk };

// Sets the decoding parameters and starts decompression: the library
// allocates its buffers here, and takes in every scan of a multi-scan file.
bool StartDecoding(j_decompress_ptr cinfo, bool quantizeGray, DecodedKind* kind);

// Decodes every row into rows[0 .. output_height - 1] and finishes.
bool ReadAllRows(j_decompress_ptr cinfo, JSAMPROW* rows, DecodedKind kind, const TInkConversion* conversion);

// The rows for CMYK pixels, in the decompressor's own memory.
bool AllocateInkRows(j_decompress_ptr cinfo, JSAMPARRAY* inks);

// Decodes the next rows, at most `count` of them, into rows[0 ..]; CMYK
// rows pass through `inks`. *read: how many came.
bool ReadRows(j_decompress_ptr cinfo, JSAMPROW* rows, JDIMENSION count, DecodedKind kind, JSAMPARRAY inks,
              const TInkConversion* conversion, JDIMENSION* read);

// Output rows in one row of blocks (an iMCU row): the unit that the library
// can pass over by its entropy decoding alone.
int BlockRowHeight(j_decompress_ptr cinfo);

// Passes over the next `count` rows without delivering them.
bool SkipRows(j_decompress_ptr cinfo, JDIMENSION count);

// Reads the rest of the file and finishes the decompression.
bool FinishDecoding(j_decompress_ptr cinfo);

// A segment to write after the JFIF header.
struct MarkerToWrite {
  int marker;
  const JOCTET* data;
  unsigned length;
};

// What the encoder makes of the picture in `rows` (24-bit, blue first).
struct EncodeSettings {
  JDIMENSION width;
  JDIMENSION height;
  int quality;  // 1..100
  bool progressive;
  bool gray;  // one component from the rows' three alike
  bool optimize;     // Huffman tables made for the picture
  bool fullChroma;   // 4:4:4: colour at every pixel, not every 2 x 2
  const MarkerToWrite* markers;
  std::size_t markerCount;
};

// Sets the compressor up for `settings` and encodes `rows` into `destination`,
// with the markers right after the JFIF header.
bool Compress(j_compress_ptr cinfo, BufferDestination* destination, JSAMPROW* rows,
              const EncodeSettings* settings);

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Every libjpeg call of the JPEG object that can fail, each in a small
// C-style function under its own setjmp. On a fatal library error, or when
// the scan counter ends the decoding, the error manager (JpegErrorManager.h)
// jumps back into the function, which returns false; the error's code and
// text are then in the error manager. A jump passes over destructors, so no
// C++ object with one may live here: these functions are kept apart from the
// JPEG object's C++, which owns the library's contexts and throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

#include "image/InkConversion.h"
#include "image/JpegBlockOrder.h"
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

// The bits of a magnitude: the size category of a coefficient or a DC
// difference.
inline int BitsOf(int magnitude) {
  return magnitude == 0 ? 0 : 32 - __builtin_clz(static_cast<unsigned>(magnitude));
}

// What a sequential scan's entropy coding needs of a stripe of the picture's
// rows, coded as the compressor codes them (its colour conversion, sampling,
// DCT and quantization, its blocks below and right of the picture): each
// block's DC value, then its AC coefficients in zigzag order as the tokens
// of the Huffman coding, and how often each symbol occurs.
//
// A token of 16 bits: a DC value as it is; an AC coefficient that is not 0
// as the zeros before it (up to 15) above its value (11 bits, two's
// complement), kZeroRun for 16 zeros, kEndOfBlock for the zeros to the end.
inline constexpr std::uint16_t kEndOfBlock = 0;
inline constexpr std::uint16_t kZeroRun = 15 << 11;
inline constexpr std::uint16_t AcToken(int zeros, int value) {
  return static_cast<std::uint16_t>(zeros << 11 | (value & 0x7FF));
}
inline constexpr int ZerosOf(std::uint16_t token) { return token >> 11; }
inline constexpr int ValueOf(std::uint16_t token) { return static_cast<std::int16_t>(token << 5) >> 5; }

struct StripeTokens {
  // Filled in order; at most `capacity`, 65 a block (DC, 63 AC, end of block).
  std::uint16_t* Tokens;
  std::size_t Capacity;
  std::size_t Count;
  // The stripe's minimum coded units: `blocksInMcu` blocks each, of these
  // components and tables.
  int BlocksInMcu;
  int ComponentOfBlock[C_MAX_BLOCKS_IN_MCU];
  int DcTableOfBlock[C_MAX_BLOCKS_IN_MCU];
  int AcTableOfBlock[C_MAX_BLOCKS_IN_MCU];
  // Each component's first DC value in the stripe (its difference depends on
  // the stripe above, so it is not counted here) and its last.
  int FirstDc[MAX_COMPS_IN_SCAN];
  int LastDc[MAX_COMPS_IN_SCAN];
  bool Begun[MAX_COMPS_IN_SCAN];
  // Occurrences of the DC difference sizes and the AC symbols, by table.
  long DcCounts[NUM_HUFF_TBLS][257];
  long AcCounts[NUM_HUFF_TBLS][257];
};

// The scans of a progressive script at most.
inline constexpr int kMaxScriptScans = 16;

// What the frame header and the scan header of the file say, as the
// compressor of a stripe set them up.
struct FrameLayout {
  int Components;
  int ComponentId[MAX_COMPS_IN_SCAN];
  int HSampling[MAX_COMPS_IN_SCAN];
  int VSampling[MAX_COMPS_IN_SCAN];
  int QuantTable[MAX_COMPS_IN_SCAN];
  int DcTable[MAX_COMPS_IN_SCAN];
  int AcTable[MAX_COMPS_IN_SCAN];
  // The quantization tables in natural order (those of quantTable).
  unsigned short Quant[NUM_QUANT_TBLS][DCTSIZE2];
  // Each component's blocks within the picture, and the MCUs of a scan of
  // all components (with the blocks right of and below the picture that
  // fill its last MCUs).
  int WidthInBlocks[MAX_COMPS_IN_SCAN];
  int HeightInBlocks[MAX_COMPS_IN_SCAN];
  int McusPerRow;
  // The scans of a progressive file, as the library's script for it gives them.
  int Scans;
  jpeg_scan_info Script[kMaxScriptScans];
};

// Every block of a stripe's rows, as the compressor makes them (those that
// fill the last MCUs too), into each component's plane of blocks.
struct StripeBlocks {
  // Each component's blocks, row after row of planeWidth blocks (its blocks
  // in an MCU row of the picture's), zigzag order; the stripe fills them
  // from its first MCU row, firstMcuRow of the picture, on.
  JCOEF* Planes[MAX_COMPS_IN_SCAN];
  int PlaneWidth[MAX_COMPS_IN_SCAN];
  int FirstMcuRow;
  // Filled by the library call: the MCUs so far and where their blocks go.
  int Mcus;
  int McusPerRow;
  int BlocksInMcu;
  int ComponentOfBlock[C_MAX_BLOCKS_IN_MCU];
  int ColumnOfBlock[C_MAX_BLOCKS_IN_MCU];  // within its MCU
  int RowOfBlock[C_MAX_BLOCKS_IN_MCU];
  int HSampling[MAX_COMPS_IN_SCAN];
  int VSampling[MAX_COMPS_IN_SCAN];
};

// Sets the compressor up for `settings` (sequential, the tables of any
// kind: they are not used) and codes `rows` (settings->height of them, a
// whole number of MCU rows unless they end the picture) into `tokens`
// (capacity given, the rest zeroed by the caller), writing the library's
// own stream into `discard`; `layout` gets the frame's layout.
bool CollectStripeTokens(j_compress_ptr cinfo, jpeg_destination_mgr* discard, JSAMPROW* rows,
                         const EncodeSettings* settings, StripeTokens* tokens, FrameLayout* layout);

// The same for the blocks themselves, into `blocks` (the planes given),
// for a progressive file: `layout` gets its script too.
bool CollectStripeBlocks(j_compress_ptr cinfo, jpeg_destination_mgr* discard, JSAMPROW* rows,
                         const EncodeSettings* settings, StripeBlocks* blocks, FrameLayout* layout);

// libjpeg's optimal Huffman table for the symbols' counts (freq[0 .. 255],
// freq[256] reserved; changed by the call), into `table`.
bool MakeOptimalTable(j_compress_ptr cinfo, JHUFF_TBL* table, long freq[257]);

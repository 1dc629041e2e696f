// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The two pixel passes of the filtered stretch, in two implementations that
// give the same bytes:
//
// - Reference: the plain form, one byte at a time. Each entry adds
//   byte x weight to a single-precision sum; product and sum are formed in
//   long double and the sum is stored back as float after every entry.
// - Vector: lanes of single-precision fused multiply-adds, each lane one
//   output byte summing its entries in the same order. byte x weight is exact
//   in 32 bits (8 x 24 significant bits), so an FMA rounds sum + byte x weight
//   once, to the float that the long double product and sum round to. Needs a
//   processor with AVX2 and FMA (VectorPassesAvailable); both passes run on
//   AVX-512 lanes, twice as many, where the processor has it, and the lanes
//   give the same bytes either way.
//
// A pixel's three bytes are treated alike, so the order blue, green, red
// passes through. Sums above 255 give 255, below 0 give 0, everything else
// rounds to the nearest byte, ties to even.
//
// Each function handles a range of rows or columns so that callers can split
// the work between threads; ranges of different calls never write the same
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resample/Contributors.h"

// Which implementation of the pixel passes to run. All give the same bytes.
enum class StretchPath {
  Automatic,  // the vector passes where the processor has AVX2 and FMA, else the reference
  Reference,  // the plain passes, the definition of the output
  Vector,     // the vector passes (AVX2/FMA, on AVX-512 lanes where present); only where VectorPassesAvailable()
};

// Rows of a 24-bit picture reached from its first row by a signed byte
// step. The first row is row 0 of the picture, or for a window of rows that
// moves down the picture (TWorkRows) the first row it holds: rows are always
// named by their index in the whole picture.
template <typename Byte>
struct PlaneView {
  Byte* Row0;           // the first row
  std::ptrdiff_t Step;  // ScanLine(1) - ScanLine(0); unused (0) for one row
  int Width;
  int Height;
  int FirstRow = 0;  // the index of the row at Row0
  Byte* Row(int row) const { return Row0 + (row - FirstRow) * Step; }
};
using InputPlane = PlaneView<const std::uint8_t>;
using OutputPlane = PlaneView<std::uint8_t>;

// One output pixel the reference way: entry e of the list reads the pixel at
// `first` + (SourceIndex - `firstIndex`) x `step` bytes, `first` being the
// pixel of index `firstIndex`. The vector passes use it for the lists that
// are not FusedExact.
void ReferencePixel(const ContributorList& list, const std::uint8_t* first, std::ptrdiff_t step,
                    std::uint8_t* out, int firstIndex = 0);

// Rows that the AVX2 and the AVX-512 horizontal passes handle together, one
// per lane.
inline constexpr int kAvx2GroupRows = 8;
inline constexpr int kAvx512GroupRows = 16;
// Ranges that start at multiples of this split either horizontal pass
// without partial groups.
inline constexpr int kHorizontalGroupRows = kAvx512GroupRows;
// The source pixels that a block of target columns of the AVX-512 pass reads
// at most (unless one list reads more): their floats (48 KiB) stay in the
// first-level cache while the sums read them.
inline constexpr int kAvx512BlockPixels = 256;
// The floats of scratch that a pass may leave out at its start, so that
// what it uses begins on a cache line.
inline constexpr std::size_t kScratchAlignmentFloats = 16;

// Source rows [rowBegin, rowEnd) into the same rows of `work`, one list per
// work column.
void HorizontalPassReference(InputPlane source, OutputPlane work, const ContributorTable& columns,
                             int rowBegin, int rowEnd);
// Work columns [columnBegin, columnEnd) into the target, one list per target row.
void VerticalPassReference(InputPlane work, OutputPlane target, const ContributorTable& rows,
                           int columnBegin, int columnEnd);
// The same pixels by target rows [rowBegin, rowEnd), every column: for a
// resize that gets its work rows a band at a time.
void VerticalPassReferenceRows(InputPlane work, OutputPlane target, const ContributorTable& rows, int rowBegin,
                               int rowEnd);

bool VectorPassesAvailable();
// Floats of scratch space that HorizontalPassVector needs for a source
// width: the AVX2 pass turns every source pixel of its eight rows into
// floats, the AVX-512 pass a block of pixels of its sixteen at a time, and
// gets at least half of the source width's pixels and a block besides.
inline std::size_t HorizontalScratchFloats(int sourceWidth) {
  return 3 * kAvx2GroupRows * static_cast<std::size_t>(sourceWidth) + 3 * kAvx512GroupRows * kAvx512BlockPixels +
         kScratchAlignmentFloats;
}
// The horizontal pass on the widest lanes that the processor has and the
// lists allow (see Avx512HorizontalPassFits).
void HorizontalPassVector(InputPlane source, OutputPlane work, const ContributorTable& columns,
                          int rowBegin, int rowEnd, float* scratch);
// Its two forms, for the tests: eight rows at a time on AVX2, sixteen on
// AVX-512 (only where Avx512PassesAvailable, and only for lists that
// Avx512HorizontalPassFits, whose every list reads few enough source pixels
// for the scratch).
void HorizontalPassAvx2(InputPlane source, OutputPlane work, const ContributorTable& columns, int rowBegin,
                        int rowEnd, float* scratch);
bool Avx512PassesAvailable();
bool Avx512HorizontalPassFits(const ContributorTable& columns, int sourceWidth);
void HorizontalPassAvx512(InputPlane source, OutputPlane work, const ContributorTable& columns, int rowBegin,
                          int rowEnd, float* scratch);
// Target rows [rowBegin, rowEnd), every column, on the widest lanes that the
// processor has.
void VerticalPassVector(InputPlane work, OutputPlane target, const ContributorTable& rows,
                        int rowBegin, int rowEnd);
// Its two forms, for the tests: 64 bytes of a row at a time on AVX2, 128 on
// AVX-512 (only where Avx512PassesAvailable).
void VerticalPassAvx2(InputPlane work, OutputPlane target, const ContributorTable& rows, int rowBegin, int rowEnd);
void VerticalPassAvx512(InputPlane work, OutputPlane target, const ContributorTable& rows, int rowBegin,
                        int rowEnd);
// The forms that HorizontalPassVector and VerticalPassVector (or their
// linear-light twins) take for these lists, in words (for the trace):
// "AVX-512", "AVX2", or "AVX2 horizontal, AVX-512 vertical". `sixteenBits`:
// the horizontal pass in light reads 16-bit samples (AVX2 only).
const char* VectorPassForms(const ContributorTable& columns, int sourceWidth, bool linearLight,
                            bool sixteenBits = false);

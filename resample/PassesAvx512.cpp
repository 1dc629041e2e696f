// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The passes on AVX-512 lanes, with the same single-precision fused
// multiply-adds as the AVX2 forms and twice their lanes: the horizontal pass
// takes sixteen rows at a time, the vertical one 128 bytes of a row.
//
// Every lane is one output byte and adds its entries in list order, as the
// reference does; lists whose sums are not FusedExact take the reference
// arithmetic. The horizontal pass turns the source pixels into floats a
// block of target columns at a time, only those the block's lists read, so
// that they are still in the first-level cache when the sums read them. The
// functions carry their own target attribute: callers check
// Avx512PassesAvailable.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "resample/Passes.h"

// GCC 12's AVX-512 conversions pass an undefined vector to their masked
// builtins and warn about it at every use; nothing here reads it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#define SKALORA_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx2,fma")))

namespace {

constexpr int kGroupRows = kAvx512GroupRows;
static_assert(kGroupRows == 16, "one row per lane of sixteen floats");
// Floats of one source pixel in the block: three channels of sixteen rows.
constexpr int kPixelFloats = 3 * kGroupRows;

// Bytes first .. end - 1 of sixteen rows as floats, one vector per byte
// position: block[16 (k - first) + q] = row q's byte k. Byte k of a row is
// channel k mod 3 of pixel k / 3, so the block holds pixel by pixel blue,
// green and red of all sixteen rows.
SKALORA_AVX512 void TransposeRows(const std::uint8_t* const rows[kGroupRows], int first, int end, float* block) {
  int k = first;
  for (; k + 8 <= end; k += 8) {
    // Two 8 x 8 blocks of bytes, rows 0-7 and 8-15, each turned so that a
    // vector holds one position of all its rows.
    __m128i columns[2][4];
    for (int half = 0; half < 2; ++half) {
      __m128i r[8];
      for (int q = 0; q < 8; ++q)
        r[q] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[8 * half + q] + k));
      const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]);
      const __m128i a1 = _mm_unpacklo_epi8(r[2], r[3]);
      const __m128i a2 = _mm_unpacklo_epi8(r[4], r[5]);
      const __m128i a3 = _mm_unpacklo_epi8(r[6], r[7]);
      const __m128i b0 = _mm_unpacklo_epi16(a0, a1);  // positions 0-3 of rows 0-3
      const __m128i b1 = _mm_unpackhi_epi16(a0, a1);  // positions 4-7 of rows 0-3
      const __m128i b2 = _mm_unpacklo_epi16(a2, a3);
      const __m128i b3 = _mm_unpackhi_epi16(a2, a3);
      columns[half][0] = _mm_unpacklo_epi32(b0, b2);  // positions 0, 1: eight rows each
      columns[half][1] = _mm_unpackhi_epi32(b0, b2);  // positions 2, 3
      columns[half][2] = _mm_unpacklo_epi32(b1, b3);  // positions 4, 5
      columns[half][3] = _mm_unpackhi_epi32(b1, b3);  // positions 6, 7
    }
    float* to = block + 16 * static_cast<std::ptrdiff_t>(k - first);
    for (int pair = 0; pair < 4; ++pair) {
      // The pair's first position in rows 0-15, then its second.
      const __m128i even = _mm_unpacklo_epi64(columns[0][pair], columns[1][pair]);
      const __m128i odd = _mm_unpackhi_epi64(columns[0][pair], columns[1][pair]);
      _mm512_store_ps(to + 32 * pair, _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(even)));
      _mm512_store_ps(to + 32 * pair + 16, _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(odd)));
    }
  }
  // The last few positions one by one, so nothing past them is read.
  for (; k < end; ++k) {
    for (int q = 0; q < kGroupRows; ++q) block[16 * static_cast<std::ptrdiff_t>(k - first) + q] = rows[q][k];
  }
}

// The sums of one target column in sixteen rows, one vector per channel.
struct ColumnSums {
  __m512 blue;
  __m512 green;
  __m512 red;
};

SKALORA_AVX512 inline ColumnSums NoSums() { return {_mm512_setzero_ps(), _mm512_setzero_ps(), _mm512_setzero_ps()}; }

// sums += the pixel at `pixel` (its three channels in sixteen rows) x weight.
SKALORA_AVX512 inline void AddPixel(ColumnSums& sums, const float* pixel, float weight) {
  const __m512 w = _mm512_set1_ps(weight);
  sums.blue = _mm512_fmadd_ps(_mm512_load_ps(pixel), w, sums.blue);
  sums.green = _mm512_fmadd_ps(_mm512_load_ps(pixel + 16), w, sums.green);
  sums.red = _mm512_fmadd_ps(_mm512_load_ps(pixel + 32), w, sums.red);
}

// Sixteen sums clamped to 0..255 and rounded to bytes, ties to even (the
// default rounding mode of the conversion).
SKALORA_AVX512 inline __m128i RoundToBytes(__m512 sums) {
  const __m512 clamped = _mm512_min_ps(_mm512_max_ps(sums, _mm512_setzero_ps()), _mm512_set1_ps(255.0f));
  return _mm512_cvtepi32_epi8(_mm512_cvtps_epi32(clamped));
}

// Writes pixel i of the sixteen rows; rows without a destination (past the
// end of the range) are dropped. `spill`: the row goes on past pixel i, so
// four bytes may be written at once, the fourth one being pixel i + 1's
// first, which is written afterwards.
SKALORA_AVX512 inline void StoreColumn(const ColumnSums& sums, std::uint8_t* const out[kGroupRows], int i,
                                       bool spill) {
  const __m128i blue = RoundToBytes(sums.blue);
  const __m128i green = RoundToBytes(sums.green);
  const __m128i red = RoundToBytes(sums.red);
  // Each row's pixel in four bytes, blue, green, red, 0: rows 0-3, 4-7, 8-11,
  // 12-15 in the four quarters. Each copy below reads within one quarter's
  // store, so the processor hands it the stored bytes at once.
  const __m128i blueGreenLow = _mm_unpacklo_epi8(blue, green);
  const __m128i blueGreenHigh = _mm_unpackhi_epi8(blue, green);
  const __m128i redLow = _mm_unpacklo_epi8(red, _mm_setzero_si128());
  const __m128i redHigh = _mm_unpackhi_epi8(red, _mm_setzero_si128());
  alignas(64) std::uint8_t pixels[64];
  _mm_store_si128(reinterpret_cast<__m128i*>(pixels), _mm_unpacklo_epi16(blueGreenLow, redLow));
  _mm_store_si128(reinterpret_cast<__m128i*>(pixels + 16), _mm_unpackhi_epi16(blueGreenLow, redLow));
  _mm_store_si128(reinterpret_cast<__m128i*>(pixels + 32), _mm_unpacklo_epi16(blueGreenHigh, redHigh));
  _mm_store_si128(reinterpret_cast<__m128i*>(pixels + 48), _mm_unpackhi_epi16(blueGreenHigh, redHigh));
  // Copies of a constant size: one move each.
  if (spill) {
    for (int q = 0; q < kGroupRows; ++q) {
      if (out[q] != nullptr) std::memcpy(out[q] + 3 * i, pixels + 4 * q, 4);
    }
  } else {
    for (int q = 0; q < kGroupRows; ++q) {
      if (out[q] != nullptr) std::memcpy(out[q] + 3 * i, pixels + 4 * q, 3);
    }
  }
}

// Target column i of the sixteen rows alone: on the lanes, or where the
// list's sums may need long double to come out right, the reference way,
// row by row. `block` holds the source pixels from `first` on.
SKALORA_AVX512 void OneColumn(const ContributorList& list, const float* block, int first,
                              const std::uint8_t* const in[kGroupRows], std::uint8_t* const out[kGroupRows],
                              int rows, int i, bool spill) {
  if (!list.FusedExact) {
    for (int q = 0; q < rows; ++q) ReferencePixel(list, in[q], 3, out[q] + 3 * i);
    return;
  }
  ColumnSums sums = NoSums();
  for (int e = 0; e < list.Count; ++e)
    AddPixel(sums, block + kPixelFloats * static_cast<std::ptrdiff_t>(list.Entries[e].SourceIndex - first),
             list.Entries[e].Weight);
  StoreColumn(sums, out, i, spill);
}

// Three consecutive lists (see ContributorList::Consecutive) at once: nine
// independent chains of fused multiply-adds keep the units busy while each
// waits for its previous sum.
SKALORA_AVX512 void ThreeColumns(const ContributorList* lists, const float* block, int first,
                                 std::uint8_t* const out[kGroupRows], int i, bool spill) {
  const ContributorList& l0 = lists[0];
  const ContributorList& l1 = lists[1];
  const ContributorList& l2 = lists[2];
  const float* p0 = block + kPixelFloats * static_cast<std::ptrdiff_t>(l0.Lowest - first);
  const float* p1 = block + kPixelFloats * static_cast<std::ptrdiff_t>(l1.Lowest - first);
  const float* p2 = block + kPixelFloats * static_cast<std::ptrdiff_t>(l2.Lowest - first);
  ColumnSums s0 = NoSums();
  ColumnSums s1 = NoSums();
  ColumnSums s2 = NoSums();
  const int common = std::min({l0.Count, l1.Count, l2.Count});
  int e = 0;
  for (; e < common; ++e, p0 += kPixelFloats, p1 += kPixelFloats, p2 += kPixelFloats) {
    AddPixel(s0, p0, l0.Entries[e].Weight);
    AddPixel(s1, p1, l1.Entries[e].Weight);
    AddPixel(s2, p2, l2.Entries[e].Weight);
  }
  for (int f = e; f < l0.Count; ++f, p0 += kPixelFloats) AddPixel(s0, p0, l0.Entries[f].Weight);
  for (int f = e; f < l1.Count; ++f, p1 += kPixelFloats) AddPixel(s1, p1, l1.Entries[f].Weight);
  for (int f = e; f < l2.Count; ++f, p2 += kPixelFloats) AddPixel(s2, p2, l2.Entries[f].Weight);
  StoreColumn(s0, out, i, true);
  StoreColumn(s1, out, i + 1, true);
  StoreColumn(s2, out, i + 2, spill);
}

// The source pixels that a list reads, counted from its lowest to its highest.
int Span(const ContributorList& list) { return list.Count == 0 ? 0 : list.Highest - list.Lowest + 1; }

// The block's floats, aligned for the vector loads.
float* AlignedBlock(float* scratch) {
  const auto address = reinterpret_cast<std::uintptr_t>(scratch);
  return reinterpret_cast<float*>((address + 63) / 64 * 64);
}

}  // namespace

bool Avx512PassesAvailable() {
  __builtin_cpu_init();
  // Every instruction set that the functions' target attribute names.
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool Avx512HorizontalPassFits(const ContributorTable& columns, int sourceWidth) {
  const std::size_t room = (HorizontalScratchFloats(sourceWidth) - kScratchAlignmentFloats) / kPixelFloats;
  for (int i = 0; i < columns.Size(); ++i) {
    if (static_cast<std::size_t>(Span(columns[i])) > room) return false;
  }
  return true;
}

SKALORA_AVX512 void HorizontalPassAvx512(InputPlane source, OutputPlane work, const ContributorTable& columns,
                                         int rowBegin, int rowEnd, float* scratch) {
  const int width = work.Width;
  float* const block = AlignedBlock(scratch);
  const int room = static_cast<int>((HorizontalScratchFloats(source.Width) - kScratchAlignmentFloats) / kPixelFloats);
  const int blockPixels = std::min(kAvx512BlockPixels, room);
  for (int r = rowBegin; r < rowEnd; r += kGroupRows) {
    // A range that ends inside a group repeats its last row and drops the
    // extra results.
    const int rows = std::min(kGroupRows, rowEnd - r);
    const std::uint8_t* in[kGroupRows];
    std::uint8_t* out[kGroupRows];
    for (int q = 0; q < kGroupRows; ++q) {
      in[q] = source.Row(r + std::min(q, rows - 1));
      out[q] = q < rows ? work.Row(r + q) : nullptr;
    }
    for (int i = 0; i < width;) {
      // The block: target columns i .. end - 1, reading source pixels
      // first .. last; one column at least (however far its list reaches),
      // then three at a time while they fit.
      int first = columns[i].Count == 0 ? 0 : columns[i].Lowest;
      int last = columns[i].Count == 0 ? 0 : columns[i].Highest;
      int end = i + 1;
      const auto widen = [&](int count) {
        int lowest = first, highest = last;
        for (int c = end; c < end + count; ++c) {
          if (columns[c].Count == 0) continue;
          lowest = std::min(lowest, columns[c].Lowest);
          highest = std::max(highest, columns[c].Highest);
        }
        if (highest - lowest + 1 > blockPixels) return false;
        first = lowest;
        last = highest;
        end += count;
        return true;
      };
      // Blocks of 3k columns, so that the threes below leave none over.
      if (end + 2 <= width && widen(2)) {
        while (end + 3 <= width && widen(3)) {
        }
      }
      TransposeRows(in, 3 * first, 3 * (last + 1), block);

      int c = i;
      for (; c + 3 <= end; c += 3) {
        const ContributorList* lists = &columns[c];
        if (lists[0].FusedExact && lists[1].FusedExact && lists[2].FusedExact && lists[0].Consecutive &&
            lists[1].Consecutive && lists[2].Consecutive) {
          ThreeColumns(lists, block, first, out, c, c + 3 < width);
        } else {
          for (int k = c; k < c + 3; ++k) OneColumn(columns[k], block, first, in, out, rows, k, k + 1 < width);
        }
      }
      for (; c < end; ++c) OneColumn(columns[c], block, first, in, out, rows, c, c + 1 < width);
      i = end;
    }
  }
}

namespace {

// Sixteen bytes as sixteen floats (exact); lanes outside `mask` read 0.
SKALORA_AVX512 inline __m512 LoadBytes(const std::uint8_t* bytes, __mmask16 mask) {
  return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(mask, bytes)));
}

// Bytes b .. b + 16 k - 1 of target row `out` (k of `chunks`, at most 8),
// the last chunk's lanes outside `lastMask` neither read nor written.
SKALORA_AVX512 inline void VerticalChunks(InputPlane work, const ContributorList& list, std::uint8_t* out, int b,
                                          int chunks, __mmask16 lastMask) {
  __m512 sums[8];
  for (int q = 0; q < 8; ++q) sums[q] = _mm512_setzero_ps();
  for (int e = 0; e < list.Count; ++e) {
    const std::uint8_t* in = work.Row(list.Entries[e].SourceIndex) + b;
    const __m512 weight = _mm512_set1_ps(list.Entries[e].Weight);
    for (int q = 0; q < chunks; ++q)
      sums[q] = _mm512_fmadd_ps(LoadBytes(in + 16 * q, q + 1 < chunks ? 0xFFFF : lastMask), weight, sums[q]);
  }
  for (int q = 0; q < chunks; ++q)
    _mm_mask_storeu_epi8(out + b + 16 * q, q + 1 < chunks ? 0xFFFF : lastMask, RoundToBytes(sums[q]));
}

}  // namespace

SKALORA_AVX512 void VerticalPassAvx512(InputPlane work, OutputPlane target, const ContributorTable& rows,
                                       int rowBegin, int rowEnd) {
  const int bytes = 3 * target.Width;
  for (int i = rowBegin; i < rowEnd; ++i) {
    const ContributorList& list = rows[i];
    std::uint8_t* out = target.Row(i);
    if (!list.FusedExact) {
      for (int k = 0; k < target.Width; ++k)
        ReferencePixel(list, work.Row0 + 3 * k, work.Step, out + 3 * k, work.FirstRow);
      continue;
    }
    // 128 bytes of the row at a time: eight chains of sixteen lanes; the
    // rest in fewer chains, its last one masked to the row's end.
    int b = 0;
    for (; b + 128 <= bytes; b += 128) VerticalChunks(work, list, out, b, 8, 0xFFFF);
    if (b < bytes) {
      const int left = bytes - b;
      const int chunks = (left + 15) / 16;
      const int lastLanes = left - 16 * (chunks - 1);
      VerticalChunks(work, list, out, b, chunks, static_cast<__mmask16>((1U << lastLanes) - 1));
    }
  }
}

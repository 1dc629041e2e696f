// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The passes on AVX-512 lanes, in sRGB values and in linear light, with the
// same single-precision fused multiply-adds as the AVX2 forms and twice
// their lanes: the horizontal pass takes sixteen rows at a time, the
// vertical one 128 values of a row.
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

#include "resample/LightPasses.h"
#include "resample/Passes.h"
#include "resample/SrgbLight.h"

// GCC 12's AVX-512 conversions pass an undefined vector to their masked
// builtins and warn about it at every use; nothing here reads it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#define SKALORA_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx2,fma")))
// With the byte permutes of VBMI besides: the light of 64 bytes at once.
#define SKALORA_AVX512_VBMI __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx2,fma")))

namespace {

constexpr int kGroupRows = kAvx512GroupRows;
static_assert(kGroupRows == 16, "one row per lane of sixteen floats");
// Floats of one source pixel in the block: three channels of sixteen rows.
constexpr int kPixelFloats = 3 * kGroupRows;

// The sums of one target column in sixteen rows, one vector per channel.
struct ColumnSums {
  __m512 blue;
  __m512 green;
  __m512 red;
};

// The light of each byte as four planes of bytes, Planes[p][b] the byte p
// (from the lowest) of the float of byte b: four lookups in tables of 256
// bytes give the floats of 64 bytes.
struct LightPlanes {
  alignas(64) std::uint8_t Planes[4][256];
};

const LightPlanes& PlanesOfLight() {
  static const LightPlanes planes = [] {
    LightPlanes table{};
    for (int b = 0; b < 256; ++b) {
      std::uint8_t bytes[4];
      std::memcpy(bytes, &LightTables().LightOfByte[b], 4);
      for (int p = 0; p < 4; ++p) table.Planes[p][b] = bytes[p];
    }
    return table;
  }();
  return planes;
}

// Eight byte positions of sixteen rows (positions[j]: position j's bytes of
// rows 0 .. 15) as their light, position j at to + 16 j (aligned).
SKALORA_AVX512_VBMI void StoreLightOfPositions(const __m128i positions[8], float* to, const LightPlanes& light) {
  for (int half = 0; half < 2; ++half) {
    // Four positions of sixteen rows in 64 bytes, their groups of four bytes
    // put so that the unpacking below gives one position a vector: group
    // 4 L + j of `bytes` is group 4 j + L of the positions.
    const __m128i* four = positions + 4 * half;
    __m512i gathered = _mm512_castsi128_si512(four[0]);
    gathered = _mm512_inserti32x4(gathered, four[1], 1);
    gathered = _mm512_inserti32x4(gathered, four[2], 2);
    gathered = _mm512_inserti32x4(gathered, four[3], 3);
    const __m512i bytes = _mm512_permutexvar_epi32(
        _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), gathered);
    // Each plane from its two halves of 128 bytes, by the byte's top bit.
    const __mmask64 upper = _mm512_movepi8_mask(bytes);
    __m512i plane[4];
    for (int p = 0; p < 4; ++p) {
      const std::uint8_t* table = light.Planes[p];
      const __m512i low = _mm512_permutex2var_epi8(_mm512_load_si512(table), bytes, _mm512_load_si512(table + 64));
      const __m512i high =
          _mm512_permutex2var_epi8(_mm512_load_si512(table + 128), bytes, _mm512_load_si512(table + 192));
      plane[p] = _mm512_mask_blend_epi8(upper, low, high);
    }
    // The planes' bytes together again as floats, within each 128-bit lane.
    const __m512i low01 = _mm512_unpacklo_epi8(plane[0], plane[1]);
    const __m512i high01 = _mm512_unpackhi_epi8(plane[0], plane[1]);
    const __m512i low23 = _mm512_unpacklo_epi8(plane[2], plane[3]);
    const __m512i high23 = _mm512_unpackhi_epi8(plane[2], plane[3]);
    float* out = to + 64 * half;
    _mm512_store_si512(out, _mm512_unpacklo_epi16(low01, low23));
    _mm512_store_si512(out + 16, _mm512_unpackhi_epi16(low01, low23));
    _mm512_store_si512(out + 32, _mm512_unpacklo_epi16(high01, high23));
    _mm512_store_si512(out + 48, _mm512_unpackhi_epi16(high01, high23));
  }
}

// What the horizontal pass sums and writes, as its lanes see it: sRGB values
// (bytes to bytes) or light (bytes to floats). StorePositions: eight byte
// positions of sixteen rows (positions[j]: position j's bytes of rows
// 0 .. 15) as the floats summed, position j at to + 16 j (aligned); Float:
// one byte so. OnLanes: the list is summed on
// the lanes, else Plain sums one pixel of it. Store: writes pixel i of the
// sixteen rows; rows without a destination (past the end of the range) are
// dropped. `spill`: the row goes on past pixel i, so four values may be
// written at once, the fourth one being pixel i + 1's first, which is
// written afterwards.
struct ValueLanes {
  using Out = std::uint8_t;
  SKALORA_AVX512 void StorePositions(const __m128i positions[8], float* to) const {
    for (int j = 0; j < 8; ++j) _mm512_store_ps(to + 16 * j, _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(positions[j])));
  }
  float Float(std::uint8_t byte) const { return byte; }
  static bool OnLanes(const ContributorList& list) { return list.FusedExact; }
  void Plain(const ContributorList& list, const std::uint8_t* in, Out* out) const { ReferencePixel(list, in, 3, out); }
  SKALORA_AVX512 void Store(const ColumnSums& sums, Out* const out[kGroupRows], int i, bool spill) const;
};

struct LightLanes {
  using Out = float;
  const float* light;  // of each byte
  const LightPlanes& planes;
  void StorePositions(const __m128i positions[8], float* to) const { StoreLightOfPositions(positions, to, planes); }
  float Float(std::uint8_t byte) const { return light[byte]; }
  static bool OnLanes(const ContributorList&) { return true; }
  void Plain(const ContributorList& list, const std::uint8_t* in, Out* out) const { ReferenceLightPixel(list, in, out); }
  SKALORA_AVX512 void Store(const ColumnSums& sums, Out* const out[kGroupRows], int i, bool spill) const;
};

// Bytes first .. end - 1 of sixteen rows as floats that `lanes` sum, one
// vector per byte position: block[16 (k - first) + q] = row q's byte k.
// Byte k of a row is channel k mod 3 of pixel k / 3, so the block holds
// pixel by pixel blue, green and red of all sixteen rows.
template <typename Lanes>
SKALORA_AVX512 void TransposeRows(const std::uint8_t* const rows[kGroupRows], int first, int end, float* block,
                                  const Lanes& lanes) {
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
    // Each pair's first position in rows 0-15, then its second.
    __m128i positions[8];
    for (int pair = 0; pair < 4; ++pair) {
      positions[2 * pair] = _mm_unpacklo_epi64(columns[0][pair], columns[1][pair]);
      positions[2 * pair + 1] = _mm_unpackhi_epi64(columns[0][pair], columns[1][pair]);
    }
    lanes.StorePositions(positions, block + 16 * static_cast<std::ptrdiff_t>(k - first));
  }
  // The last few positions one by one, so nothing past them is read.
  for (; k < end; ++k) {
    for (int q = 0; q < kGroupRows; ++q) block[16 * static_cast<std::ptrdiff_t>(k - first) + q] = lanes.Float(rows[q][k]);
  }
}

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

SKALORA_AVX512 inline void ValueLanes::Store(const ColumnSums& sums, Out* const out[kGroupRows], int i,
                                             bool spill) const {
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

SKALORA_AVX512 inline void LightLanes::Store(const ColumnSums& sums, Out* const out[kGroupRows], int i,
                                             bool spill) const {
  const __m512 blueGreenLow = _mm512_unpacklo_ps(sums.blue, sums.green);   // b0 g0 b1 g1, b4 g4 b5 g5, ...
  const __m512 blueGreenHigh = _mm512_unpackhi_ps(sums.blue, sums.green);  // b2 g2 b3 g3, b6 g6 b7 g7, ...
  const __m512 redLow = _mm512_unpacklo_ps(sums.red, sums.red);            // r0 r0 r1 r1, r4 r4 r5 r5, ...
  const __m512 redHigh = _mm512_unpackhi_ps(sums.red, sums.red);           // r2 r2 r3 r3, r6 r6 r7 r7, ...
  // Each row's pixel in four floats, blue, green, red, red: rows 0, 4, 8
  // and 12, then 1, 5, 9 and 13, and so on, in the four stores.
  alignas(64) float pixels[64];
  _mm512_store_ps(pixels, _mm512_shuffle_ps(blueGreenLow, redLow, _MM_SHUFFLE(1, 0, 1, 0)));
  _mm512_store_ps(pixels + 16, _mm512_shuffle_ps(blueGreenLow, redLow, _MM_SHUFFLE(3, 2, 3, 2)));
  _mm512_store_ps(pixels + 32, _mm512_shuffle_ps(blueGreenHigh, redHigh, _MM_SHUFFLE(1, 0, 1, 0)));
  _mm512_store_ps(pixels + 48, _mm512_shuffle_ps(blueGreenHigh, redHigh, _MM_SHUFFLE(3, 2, 3, 2)));
  if (spill) {
    for (int q = 0; q < kGroupRows; ++q) {
      if (out[q] != nullptr) std::memcpy(out[q] + 3 * i, pixels + 16 * (q % 4) + 4 * (q / 4), 4 * sizeof(float));
    }
  } else {
    for (int q = 0; q < kGroupRows; ++q) {
      if (out[q] != nullptr) std::memcpy(out[q] + 3 * i, pixels + 16 * (q % 4) + 4 * (q / 4), 3 * sizeof(float));
    }
  }
}

// Target column i of the sixteen rows alone: on the lanes, or where the
// list's sums may need long double to come out right, the reference way,
// row by row. `block` holds the source pixels from `first` on.
template <typename Lanes>
SKALORA_AVX512 void OneColumn(const ContributorList& list, const float* block, int first,
                              const std::uint8_t* const in[kGroupRows], typename Lanes::Out* const out[kGroupRows],
                              int rows, int i, bool spill, const Lanes& lanes) {
  if (!Lanes::OnLanes(list)) {
    for (int q = 0; q < rows; ++q) lanes.Plain(list, in[q], out[q] + 3 * i);
    return;
  }
  ColumnSums sums = NoSums();
  for (int e = 0; e < list.Count; ++e)
    AddPixel(sums, block + kPixelFloats * static_cast<std::ptrdiff_t>(list.Entries[e].SourceIndex - first),
             list.Entries[e].Weight);
  lanes.Store(sums, out, i, spill);
}

// Three consecutive lists (see ContributorList::Consecutive) at once: nine
// independent chains of fused multiply-adds keep the units busy while each
// waits for its previous sum.
template <typename Lanes>
SKALORA_AVX512 void ThreeColumns(const ContributorList* lists, const float* block, int first,
                                 typename Lanes::Out* const out[kGroupRows], int i, bool spill, const Lanes& lanes) {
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
  lanes.Store(s0, out, i, true);
  lanes.Store(s1, out, i + 1, true);
  lanes.Store(s2, out, i + 2, spill);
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

bool Avx512LightPassesAvailable() {
  __builtin_cpu_init();
  return Avx512PassesAvailable() && __builtin_cpu_supports("avx512vbmi");
}

bool Avx512HorizontalPassFits(const ContributorTable& columns, int sourceWidth) {
  const std::size_t room = (HorizontalScratchFloats(sourceWidth) - kScratchAlignmentFloats) / kPixelFloats;
  for (int i = 0; i < columns.Size(); ++i) {
    if (static_cast<std::size_t>(Span(columns[i])) > room) return false;
  }
  return true;
}

namespace {

template <typename Lanes>
SKALORA_AVX512 void HorizontalLanesAvx512(InputPlane source, PlaneView<typename Lanes::Out> work,
                                          const ContributorTable& columns, int rowBegin, int rowEnd, float* scratch,
                                          const Lanes& lanes) {
  const int width = work.Width;
  float* const block = AlignedBlock(scratch);
  const int room = static_cast<int>((HorizontalScratchFloats(source.Width) - kScratchAlignmentFloats) / kPixelFloats);
  const int blockPixels = std::min(kAvx512BlockPixels, room);
  for (int r = rowBegin; r < rowEnd; r += kGroupRows) {
    // A range that ends inside a group repeats its last row and drops the
    // extra results.
    const int rows = std::min(kGroupRows, rowEnd - r);
    const std::uint8_t* in[kGroupRows];
    typename Lanes::Out* out[kGroupRows];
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
      TransposeRows(in, 3 * first, 3 * (last + 1), block, lanes);

      int c = i;
      for (; c + 3 <= end; c += 3) {
        const ContributorList* lists = &columns[c];
        if (Lanes::OnLanes(lists[0]) && Lanes::OnLanes(lists[1]) && Lanes::OnLanes(lists[2]) &&
            lists[0].Consecutive && lists[1].Consecutive && lists[2].Consecutive) {
          ThreeColumns(lists, block, first, out, c, c + 3 < width, lanes);
        } else {
          for (int k = c; k < c + 3; ++k)
            OneColumn(columns[k], block, first, in, out, rows, k, k + 1 < width, lanes);
        }
      }
      for (; c < end; ++c) OneColumn(columns[c], block, first, in, out, rows, c, c + 1 < width, lanes);
      i = end;
    }
  }
}

}  // namespace

void HorizontalPassAvx512(InputPlane source, OutputPlane work, const ContributorTable& columns, int rowBegin,
                          int rowEnd, float* scratch) {
  HorizontalLanesAvx512(source, work, columns, rowBegin, rowEnd, scratch, ValueLanes{});
}

void HorizontalLightPassAvx512(InputPlane source, LightOutputPlane work, const ContributorTable& columns,
                               int rowBegin, int rowEnd, float* scratch) {
  HorizontalLanesAvx512(source, work, columns, rowBegin, rowEnd, scratch,
                        LightLanes{LightTables().LightOfByte, PlanesOfLight()});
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

namespace {

// Sixteen sums of light to their bytes: LinearToSrgb on the lanes.
SKALORA_AVX512 inline __m128i LightToBytes(__m512 light, const SrgbLightTables& tables) {
  const __m512 clamped = _mm512_min_ps(_mm512_max_ps(light, _mm512_set1_ps(kDarkestLight)), _mm512_set1_ps(1.0f));
  const __m512i bits = _mm512_castps_si512(clamped);
  const __m512i step = _mm512_srli_epi32(_mm512_sub_epi32(bits, _mm512_set1_epi32(kDarkestLightBits)), kLightStepShift);
  const __m512i entry = _mm512_i32gather_epi32(step, tables.Step, 4);
  const __m512i byte = _mm512_and_si512(entry, _mm512_set1_epi32(0xFF));
  const __mmask16 reached = _mm512_cmpge_epi32_mask(_mm512_and_si512(bits, _mm512_set1_epi32(kLightStepBits)),
                                                    _mm512_srli_epi32(entry, 8));
  return _mm512_cvtepi32_epi8(_mm512_mask_add_epi32(byte, reached, byte, _mm512_set1_epi32(1)));
}

// Values v .. v + 16 k - 1 of target row `out` (k of `chunks`, at most 8),
// the last chunk's lanes outside `lastMask` neither read nor written.
SKALORA_AVX512 inline void VerticalLightChunks(LightInputPlane work, const ContributorList& list, std::uint8_t* out,
                                               int v, int chunks, __mmask16 lastMask, const SrgbLightTables& tables) {
  __m512 sums[8];
  for (int q = 0; q < 8; ++q) sums[q] = _mm512_setzero_ps();
  for (int e = 0; e < list.Count; ++e) {
    const float* in = work.Row(list.Entries[e].SourceIndex) + v;
    const __m512 weight = _mm512_set1_ps(list.Entries[e].Weight);
    for (int q = 0; q < chunks; ++q)
      sums[q] = _mm512_fmadd_ps(_mm512_maskz_loadu_ps(q + 1 < chunks ? 0xFFFF : lastMask, in + 16 * q), weight, sums[q]);
  }
  for (int q = 0; q < chunks; ++q)
    _mm_mask_storeu_epi8(out + v + 16 * q, q + 1 < chunks ? 0xFFFF : lastMask, LightToBytes(sums[q], tables));
}

}  // namespace

SKALORA_AVX512 void VerticalLightPassAvx512(LightInputPlane work, OutputPlane target, const ContributorTable& rows,
                                            int rowBegin, int rowEnd) {
  const SrgbLightTables& tables = LightTables();
  const int values = 3 * target.Width;
  for (int i = rowBegin; i < rowEnd; ++i) {
    const ContributorList& list = rows[i];
    std::uint8_t* out = target.Row(i);
    // 128 values of the row at a time: eight chains of sixteen lanes; the
    // rest in fewer chains, its last one masked to the row's end.
    int v = 0;
    for (; v + 128 <= values; v += 128) VerticalLightChunks(work, list, out, v, 8, 0xFFFF, tables);
    if (v < values) {
      const int left = values - v;
      const int chunks = (left + 15) / 16;
      const int lastLanes = left - 16 * (chunks - 1);
      VerticalLightChunks(work, list, out, v, chunks, static_cast<__mmask16>((1U << lastLanes) - 1), tables);
    }
  }
}

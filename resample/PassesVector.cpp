// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The passes on AVX2 lanes with single-precision fused multiply-adds, in
// sRGB values and in linear light, and the choice between them and the
// AVX-512 forms (PassesAvx512.cpp).
//
// Every lane is one output byte and adds its entries in list order, exactly
// as the reference does; only the number of bytes in flight differs. Lists
// whose sums are not FusedExact (rare: a weight near 0 beside ordinary ones)
// take the reference arithmetic instead. The
// functions carry their own target attribute, so the rest of the program
// stays runnable on processors without AVX2: callers check
// VectorPassesAvailable first. In linear light every list is summed on the
// lanes: their arithmetic is the FMA's by definition (LightPasses.h).
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "resample/LightPasses.h"
#include "resample/Passes.h"
#include "resample/SrgbLight.h"

#define SKALORA_AVX2 __attribute__((target("avx2,fma")))

namespace {

// Clamps eight sums to 0..255 and rounds them to integers, ties to even (the
// default rounding mode of the conversion).
SKALORA_AVX2 inline __m256i RoundToBytes(__m256 sums) {
  const __m256 clamped = _mm256_min_ps(_mm256_max_ps(sums, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
  return _mm256_cvtps_epi32(clamped);
}

// 32 output bytes from four vectors of eight integers 0..255, in lane order
// a, b, c, d.
SKALORA_AVX2 inline __m256i PackIntegers(__m256i a, __m256i b, __m256i c, __m256i d) {
  const __m256i ab = _mm256_packus_epi32(a, b);
  const __m256i cd = _mm256_packus_epi32(c, d);
  // packus works within 128-bit halves; put the 4-byte groups back in order.
  return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// The same from four vectors of eight sums.
SKALORA_AVX2 inline __m256i PackBytes(__m256 a, __m256 b, __m256 c, __m256 d) {
  return PackIntegers(RoundToBytes(a), RoundToBytes(b), RoundToBytes(c), RoundToBytes(d));
}

// Eight bytes as eight floats (exact).
SKALORA_AVX2 inline __m256 LoadBytes(const std::uint8_t* bytes) {
  return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes))));
}

// Rows handled together by the horizontal pass: one lane each.
constexpr int kGroupRows = kAvx2GroupRows;
static_assert(kGroupRows == 8, "one row per lane of eight floats");

// The sums of one target column in eight rows, one vector per channel.
struct ColumnSums {
  __m256 blue;
  __m256 green;
  __m256 red;
};

// What the horizontal pass sums and writes, as its lanes see it: sRGB values
// (bytes to bytes) or light (bytes to floats). Floats: eight bytes (the low
// ones of the vector) as the eight floats summed; Float: one byte so.
// OnLanes: the list is summed on the lanes, else Plain sums one pixel of it.
// Store: writes pixel i of the eight rows; rows without a destination (past
// the end of the range) are dropped.
struct ValueLanes {
  using In = std::uint8_t;
  using Out = std::uint8_t;
  SKALORA_AVX2 __m256 Floats(__m128i bytes) const { return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)); }
  float Float(std::uint8_t byte) const { return byte; }
  static bool OnLanes(const ContributorList& list) { return list.FusedExact; }
  void Plain(const ContributorList& list, const std::uint8_t* in, Out* out) const { ReferencePixel(list, in, 3, out); }
  SKALORA_AVX2 void Store(const ColumnSums& sums, Out* const out[kGroupRows], int i) const;
};

struct LightLanes {
  using In = std::uint8_t;
  using Out = float;
  const float* light;  // of each byte
  SKALORA_AVX2 __m256 Floats(__m128i bytes) const {
    return _mm256_i32gather_ps(light, _mm256_cvtepu8_epi32(bytes), 4);
  }
  float Float(std::uint8_t byte) const { return light[byte]; }
  static bool OnLanes(const ContributorList&) { return true; }
  void Plain(const ContributorList& list, const std::uint8_t* in, Out* out) const { ReferenceLightPixel(list, in, out); }
  SKALORA_AVX2 void Store(const ColumnSums& sums, Out* const out[kGroupRows], int i) const;
};

// Light from 16-bit samples: LightLanes with a table of every sample.
struct DeepLightLanes : LightLanes {
  using In = std::uint16_t;
  SKALORA_AVX2 __m256 Floats(__m128i samples) const {
    return _mm256_i32gather_ps(light, _mm256_cvtepu16_epi32(samples), 4);
  }
  float Float(std::uint16_t sample) const { return light[sample]; }
  void Plain(const ContributorList& list, const std::uint16_t* in, Out* out) const {
    ReferenceLightPixel(list, in, out);
  }
};

// Transposes eight rows of bytes into floats, one vector per byte position:
// scratch[8k + q] = row q's byte k as `lanes` sum it, for the byte positions
// k of `bytes`. Byte k of a row is channel k mod 3 of pixel k / 3, so one
// 8-lane load at 8 (3x + c) holds channel c of pixel x in all eight rows.
template <typename Lanes>
SKALORA_AVX2 void TransposeRows(const std::uint8_t* const rows[kGroupRows], int bytes, float* scratch,
                                const Lanes& lanes) {
  int k = 0;
  for (; k + 8 <= bytes; k += 8) {
    // An 8 x 8 block of bytes: rows q, positions k .. k+7.
    __m128i r[kGroupRows];
    for (int q = 0; q < kGroupRows; ++q) r[q] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[q] + k));
    const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]);  // 0,1 interleaved by byte
    const __m128i a1 = _mm_unpacklo_epi8(r[2], r[3]);
    const __m128i a2 = _mm_unpacklo_epi8(r[4], r[5]);
    const __m128i a3 = _mm_unpacklo_epi8(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi16(a0, a1);  // positions 0-3 of rows 0-3
    const __m128i b1 = _mm_unpackhi_epi16(a0, a1);  // positions 4-7 of rows 0-3
    const __m128i b2 = _mm_unpacklo_epi16(a2, a3);
    const __m128i b3 = _mm_unpackhi_epi16(a2, a3);
    const __m128i columns[4] = {
        _mm_unpacklo_epi32(b0, b2),  // positions 0, 1: eight rows each
        _mm_unpackhi_epi32(b0, b2),  // positions 2, 3
        _mm_unpacklo_epi32(b1, b3),  // positions 4, 5
        _mm_unpackhi_epi32(b1, b3),  // positions 6, 7
    };
    float* to = scratch + 8 * static_cast<std::ptrdiff_t>(k);
    for (int pair = 0; pair < 4; ++pair) {
      _mm256_storeu_ps(to + 16 * pair, lanes.Floats(columns[pair]));
      _mm256_storeu_ps(to + 16 * pair + 8, lanes.Floats(_mm_srli_si128(columns[pair], 8)));
    }
  }
  // The last few positions of the rows one by one, so nothing past a row is read.
  for (; k < bytes; ++k) {
    for (int q = 0; q < kGroupRows; ++q) scratch[8 * static_cast<std::ptrdiff_t>(k) + q] = lanes.Float(rows[q][k]);
  }
}

// The same for eight rows of 16-bit samples: scratch[8k + q] = the light
// of row q's sample k.
SKALORA_AVX2 void TransposeRows(const std::uint16_t* const rows[kGroupRows], int samples, float* scratch,
                                const DeepLightLanes& lanes) {
  int k = 0;
  for (; k + 8 <= samples; k += 8) {
    // An 8 x 8 block of samples: rows q, positions k .. k+7.
    __m128i r[kGroupRows];
    for (int q = 0; q < kGroupRows; ++q) r[q] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[q] + k));
    __m128i a[8];  // pairs of rows interleaved by sample: positions 0-3, then 4-7
    for (int pair = 0; pair < 4; ++pair) {
      a[pair] = _mm_unpacklo_epi16(r[2 * pair], r[2 * pair + 1]);
      a[4 + pair] = _mm_unpackhi_epi16(r[2 * pair], r[2 * pair + 1]);
    }
    float* to = scratch + 8 * static_cast<std::ptrdiff_t>(k);
    for (int half = 0; half < 2; ++half) {
      const __m128i* h = a + 4 * half;
      const __m128i b0 = _mm_unpacklo_epi32(h[0], h[1]);  // positions 0, 1 of rows 0-3
      const __m128i b1 = _mm_unpackhi_epi32(h[0], h[1]);  // positions 2, 3 of rows 0-3
      const __m128i b2 = _mm_unpacklo_epi32(h[2], h[3]);  // positions 0, 1 of rows 4-7
      const __m128i b3 = _mm_unpackhi_epi32(h[2], h[3]);  // positions 2, 3 of rows 4-7
      const __m128i columns[4] = {_mm_unpacklo_epi64(b0, b2), _mm_unpackhi_epi64(b0, b2), _mm_unpacklo_epi64(b1, b3),
                                  _mm_unpackhi_epi64(b1, b3)};
      for (int c = 0; c < 4; ++c) _mm256_storeu_ps(to + 8 * (4 * half + c), lanes.Floats(columns[c]));
    }
  }
  for (; k < samples; ++k) {
    for (int q = 0; q < kGroupRows; ++q) scratch[8 * static_cast<std::ptrdiff_t>(k) + q] = lanes.Float(rows[q][k]);
  }
}

SKALORA_AVX2 inline ColumnSums NoSums() {
  return {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
}

SKALORA_AVX2 inline void AddEntry(ColumnSums& sums, const float* scratch, const Contributor& entry) {
  const float* pixel = scratch + 24 * static_cast<std::ptrdiff_t>(entry.SourceIndex);
  const __m256 weight = _mm256_set1_ps(entry.Weight);
  sums.blue = _mm256_fmadd_ps(_mm256_loadu_ps(pixel), weight, sums.blue);
  sums.green = _mm256_fmadd_ps(_mm256_loadu_ps(pixel + 8), weight, sums.green);
  sums.red = _mm256_fmadd_ps(_mm256_loadu_ps(pixel + 16), weight, sums.red);
}

// AddEntry for a list whose entries read consecutive pixels: the pixel is
// `first` + 24 e, the same floats, added in the same order.
SKALORA_AVX2 inline void AddStep(ColumnSums& sums, const float* pixel, float weight) {
  const __m256 w = _mm256_set1_ps(weight);
  sums.blue = _mm256_fmadd_ps(_mm256_loadu_ps(pixel), w, sums.blue);
  sums.green = _mm256_fmadd_ps(_mm256_loadu_ps(pixel + 8), w, sums.green);
  sums.red = _mm256_fmadd_ps(_mm256_loadu_ps(pixel + 16), w, sums.red);
}

SKALORA_AVX2 inline const float* FirstPixel(const float* scratch, const ContributorList& list) {
  return scratch + 24 * static_cast<std::ptrdiff_t>(list.Entries[0].SourceIndex);
}

SKALORA_AVX2 inline void ValueLanes::Store(const ColumnSums& sums, Out* const out[kGroupRows], int i) const {
  const __m256i blueGreen = _mm256_packus_epi32(RoundToBytes(sums.blue), RoundToBytes(sums.green));
  const __m256i red = RoundToBytes(sums.red);
  // Per 128-bit half (rows 0-3, rows 4-7): b b b b g g g g r r r r r r r r.
  const __m256i grouped = _mm256_packus_epi16(blueGreen, _mm256_packus_epi32(red, red));
  const __m256i interleave = _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1,  //
                                              0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1);
  alignas(32) std::uint8_t pixels[32];
  _mm256_store_si256(reinterpret_cast<__m256i*>(pixels), _mm256_shuffle_epi8(grouped, interleave));
  for (int q = 0; q < kGroupRows; ++q) {
    if (out[q] != nullptr) std::memcpy(out[q] + 3 * i, pixels + (q / 4) * 16 + (q % 4) * 3, 3);
  }
}

SKALORA_AVX2 inline void LightLanes::Store(const ColumnSums& sums, Out* const out[kGroupRows], int i) const {
  const __m256 blueGreenLow = _mm256_unpacklo_ps(sums.blue, sums.green);    // b0 g0 b1 g1, b4 g4 b5 g5
  const __m256 blueGreenHigh = _mm256_unpackhi_ps(sums.blue, sums.green);   // b2 g2 b3 g3, b6 g6 b7 g7
  const __m256 redLow = _mm256_unpacklo_ps(sums.red, sums.red);             // r0 r0 r1 r1, r4 r4 r5 r5
  const __m256 redHigh = _mm256_unpackhi_ps(sums.red, sums.red);            // r2 r2 r3 r3, r6 r6 r7 r7
  // Each row's pixel in four floats, blue, green, red, red: rows 0 and 4,
  // 1 and 5, 2 and 6, 3 and 7 in the four stores.
  alignas(32) float pixels[32];
  _mm256_store_ps(pixels, _mm256_shuffle_ps(blueGreenLow, redLow, _MM_SHUFFLE(1, 0, 1, 0)));
  _mm256_store_ps(pixels + 8, _mm256_shuffle_ps(blueGreenLow, redLow, _MM_SHUFFLE(3, 2, 3, 2)));
  _mm256_store_ps(pixels + 16, _mm256_shuffle_ps(blueGreenHigh, redHigh, _MM_SHUFFLE(1, 0, 1, 0)));
  _mm256_store_ps(pixels + 24, _mm256_shuffle_ps(blueGreenHigh, redHigh, _MM_SHUFFLE(3, 2, 3, 2)));
  for (int q = 0; q < kGroupRows; ++q) {
    if (out[q] != nullptr) std::memcpy(out[q] + 3 * i, pixels + 8 * (q % 4) + 4 * (q / 4), 3 * sizeof(float));
  }
}

// Target column i of the eight rows: on the lanes, or where the list's sums
// may need long double to come out right, the reference way, row by row.
template <typename Lanes>
SKALORA_AVX2 void OneColumn(const ContributorList& list, const float* scratch,
                            const typename Lanes::In* const in[kGroupRows], typename Lanes::Out* const out[kGroupRows],
                            int rows, int i, const Lanes& lanes) {
  if (!Lanes::OnLanes(list)) {
    for (int q = 0; q < rows; ++q) lanes.Plain(list, in[q], out[q] + 3 * i);
    return;
  }
  ColumnSums sums = NoSums();
  for (int e = 0; e < list.Count; ++e) AddEntry(sums, scratch, list.Entries[e]);
  lanes.Store(sums, out, i);
}

template <typename Lanes>
SKALORA_AVX2 void HorizontalLanesAvx2(PlaneView<const typename Lanes::In> source, PlaneView<typename Lanes::Out> work,
                                      const ContributorTable& columns, int rowBegin, int rowEnd, float* scratch,
                                      const Lanes& lanes) {
  const int width = work.Width;
  // Eight rows at a time, one per lane, share each weight and each list
  // walk; a range that ends inside a group repeats its last row and drops
  // the extra results.
  for (int r = rowBegin; r < rowEnd; r += kGroupRows) {
    const int rows = std::min(kGroupRows, rowEnd - r);
    const typename Lanes::In* in[kGroupRows];
    typename Lanes::Out* out[kGroupRows];
    for (int q = 0; q < kGroupRows; ++q) {
      in[q] = source.Row(r + std::min(q, rows - 1));
      out[q] = q < rows ? work.Row(r + q) : nullptr;
    }
    TransposeRows(in, 3 * source.Width, scratch, lanes);

    // Three target columns at a time: nine independent chains of FMAs keep
    // the units busy while each chain waits for its previous sum.
    int i = 0;
    for (; i + 3 <= width; i += 3) {
      const ContributorList& l0 = columns[i];
      const ContributorList& l1 = columns[i + 1];
      const ContributorList& l2 = columns[i + 2];
      if (!(Lanes::OnLanes(l0) && Lanes::OnLanes(l1) && Lanes::OnLanes(l2))) {
        for (int c = i; c < i + 3; ++c) OneColumn(columns[c], scratch, in, out, rows, c, lanes);
        continue;
      }
      ColumnSums s0 = NoSums();
      ColumnSums s1 = NoSums();
      ColumnSums s2 = NoSums();
      const int common = std::min({l0.Count, l1.Count, l2.Count});
      if (l0.Consecutive && l1.Consecutive && l2.Consecutive) {
        // Away from the edges: no index to look up, a pointer steps on.
        const float* p0 = FirstPixel(scratch, l0);
        const float* p1 = FirstPixel(scratch, l1);
        const float* p2 = FirstPixel(scratch, l2);
        int e = 0;
        for (; e < common; ++e, p0 += 24, p1 += 24, p2 += 24) {
          AddStep(s0, p0, l0.Entries[e].Weight);
          AddStep(s1, p1, l1.Entries[e].Weight);
          AddStep(s2, p2, l2.Entries[e].Weight);
        }
        for (int f = e; f < l0.Count; ++f, p0 += 24) AddStep(s0, p0, l0.Entries[f].Weight);
        for (int f = e; f < l1.Count; ++f, p1 += 24) AddStep(s1, p1, l1.Entries[f].Weight);
        for (int f = e; f < l2.Count; ++f, p2 += 24) AddStep(s2, p2, l2.Entries[f].Weight);
        lanes.Store(s0, out, i);
        lanes.Store(s1, out, i + 1);
        lanes.Store(s2, out, i + 2);
        continue;
      }
      for (int e = 0; e < common; ++e) {
        AddEntry(s0, scratch, l0.Entries[e]);
        AddEntry(s1, scratch, l1.Entries[e]);
        AddEntry(s2, scratch, l2.Entries[e]);
      }
      for (int e = common; e < l0.Count; ++e) AddEntry(s0, scratch, l0.Entries[e]);
      for (int e = common; e < l1.Count; ++e) AddEntry(s1, scratch, l1.Entries[e]);
      for (int e = common; e < l2.Count; ++e) AddEntry(s2, scratch, l2.Entries[e]);
      lanes.Store(s0, out, i);
      lanes.Store(s1, out, i + 1);
      lanes.Store(s2, out, i + 2);
    }
    for (; i < width; ++i) OneColumn(columns[i], scratch, in, out, rows, i, lanes);
  }
}

}  // namespace

bool VectorPassesAvailable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

namespace {

bool Avx512Vertical() {
  static const bool avx512 = Avx512PassesAvailable();
  return avx512;
}

bool Avx512Horizontal(const ContributorTable& columns, int sourceWidth) {
  return Avx512Vertical() && Avx512HorizontalPassFits(columns, sourceWidth);
}

}  // namespace

const char* VectorPassForms(const ContributorTable& columns, int sourceWidth, bool linearLight, bool sixteenBits) {
  static const bool lightAvx512 = Avx512LightPassesAvailable();
  const bool horizontal = sixteenBits   ? false
                          : linearLight ? lightAvx512 && Avx512HorizontalPassFits(columns, sourceWidth)
                                        : Avx512Horizontal(columns, sourceWidth);
  const bool vertical = Avx512Vertical();
  if (horizontal && vertical) return "AVX-512";
  if (horizontal) return "AVX-512 horizontal, AVX2 vertical";
  return vertical ? "AVX2 horizontal, AVX-512 vertical" : "AVX2";
}

void HorizontalPassVector(InputPlane source, OutputPlane work, const ContributorTable& columns, int rowBegin,
                          int rowEnd, float* scratch) {
  if (Avx512Horizontal(columns, source.Width)) {
    HorizontalPassAvx512(source, work, columns, rowBegin, rowEnd, scratch);
  } else {
    HorizontalPassAvx2(source, work, columns, rowBegin, rowEnd, scratch);
  }
}

void HorizontalPassAvx2(InputPlane source, OutputPlane work, const ContributorTable& columns, int rowBegin,
                        int rowEnd, float* scratch) {
  HorizontalLanesAvx2(source, work, columns, rowBegin, rowEnd, scratch, ValueLanes{});
}

void HorizontalLightPassAvx2(InputPlane source, LightOutputPlane work, const ContributorTable& columns, int rowBegin,
                             int rowEnd, float* scratch) {
  HorizontalLanesAvx2(source, work, columns, rowBegin, rowEnd, scratch, LightLanes{LightTables().LightOfByte});
}

void HorizontalLightPassAvx2(DeepInputPlane source, LightOutputPlane work, const ContributorTable& columns,
                             int rowBegin, int rowEnd, float* scratch) {
  HorizontalLanesAvx2(source, work, columns, rowBegin, rowEnd, scratch, DeepLightLanes{{LightOfSample16()}});
}

void HorizontalLightPassVector(DeepInputPlane source, LightOutputPlane work, const ContributorTable& columns,
                               int rowBegin, int rowEnd, float* scratch) {
  HorizontalLightPassAvx2(source, work, columns, rowBegin, rowEnd, scratch);
}

void HorizontalLightPassVector(InputPlane source, LightOutputPlane work, const ContributorTable& columns,
                               int rowBegin, int rowEnd, float* scratch) {
  static const bool avx512 = Avx512LightPassesAvailable();
  if (avx512 && Avx512HorizontalPassFits(columns, source.Width)) {
    HorizontalLightPassAvx512(source, work, columns, rowBegin, rowEnd, scratch);
  } else {
    HorizontalLightPassAvx2(source, work, columns, rowBegin, rowEnd, scratch);
  }
}

void VerticalPassVector(InputPlane work, OutputPlane target, const ContributorTable& rows, int rowBegin,
                        int rowEnd) {
  if (Avx512Vertical()) {
    VerticalPassAvx512(work, target, rows, rowBegin, rowEnd);
  } else {
    VerticalPassAvx2(work, target, rows, rowBegin, rowEnd);
  }
}

SKALORA_AVX2 void VerticalPassAvx2(InputPlane work, OutputPlane target, const ContributorTable& rows,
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
    int b = 0;
    // 64 bytes of the row at a time: eight chains of eight lanes.
    for (; b + 64 <= bytes; b += 64) {
      __m256 s[8];
      for (__m256& sums : s) sums = _mm256_setzero_ps();
      for (int e = 0; e < list.Count; ++e) {
        const std::uint8_t* in = work.Row(list.Entries[e].SourceIndex) + b;
        const __m256 weight = _mm256_set1_ps(list.Entries[e].Weight);
        for (int q = 0; q < 8; ++q) s[q] = _mm256_fmadd_ps(LoadBytes(in + 8 * q), weight, s[q]);
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b), PackBytes(s[0], s[1], s[2], s[3]));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b + 32), PackBytes(s[4], s[5], s[6], s[7]));
    }
    for (; b + 8 <= bytes; b += 8) {
      __m256 sums = _mm256_setzero_ps();
      for (int e = 0; e < list.Count; ++e) {
        sums = _mm256_fmadd_ps(LoadBytes(work.Row(list.Entries[e].SourceIndex) + b),
                               _mm256_set1_ps(list.Entries[e].Weight), sums);
      }
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + b), _mm256_castsi256_si128(PackBytes(sums, sums, sums, sums)));
    }
    // The last few bytes one at a time, with the scalar form of the same FMA.
    for (; b < bytes; ++b) {
      float sum = 0.0f;
      for (int e = 0; e < list.Count; ++e) {
        sum = std::fma(static_cast<float>(work.Row(list.Entries[e].SourceIndex)[b]), list.Entries[e].Weight, sum);
      }
      const float clamped = std::min(std::max(sum, 0.0f), 255.0f);
      out[b] = static_cast<std::uint8_t>(std::nearbyint(clamped));
    }
  }
}

namespace {

// Eight sums of light to their bytes as integers: LinearToSrgb on the lanes.
SKALORA_AVX2 inline __m256i LightToBytes(__m256 light, const SrgbLightTables& tables) {
  const __m256 clamped = _mm256_min_ps(_mm256_max_ps(light, _mm256_set1_ps(kDarkestLight)), _mm256_set1_ps(1.0f));
  const __m256i bits = _mm256_castps_si256(clamped);
  const __m256i step = _mm256_srli_epi32(_mm256_sub_epi32(bits, _mm256_set1_epi32(kDarkestLightBits)), kLightStepShift);
  const __m256i entry = _mm256_i32gather_epi32(reinterpret_cast<const int*>(tables.Step), step, 4);
  const __m256i one = _mm256_set1_epi32(1);
  // All ones (-1) where the light's low bits fall short of the next byte's.
  const __m256i fallsShort = _mm256_cmpgt_epi32(_mm256_srli_epi32(entry, 8),
                                            _mm256_and_si256(bits, _mm256_set1_epi32(kLightStepBits)));
  return _mm256_add_epi32(_mm256_add_epi32(_mm256_and_si256(entry, _mm256_set1_epi32(0xFF)), one), fallsShort);
}

}  // namespace

SKALORA_AVX2 void VerticalLightPassAvx2(LightInputPlane work, OutputPlane target, const ContributorTable& rows,
                                        int rowBegin, int rowEnd) {
  const SrgbLightTables& tables = LightTables();
  const int values = 3 * target.Width;
  for (int i = rowBegin; i < rowEnd; ++i) {
    const ContributorList& list = rows[i];
    std::uint8_t* out = target.Row(i);
    int v = 0;
    // 64 values of the row at a time: eight chains of eight lanes.
    for (; v + 64 <= values; v += 64) {
      __m256 s[8];
      for (__m256& sums : s) sums = _mm256_setzero_ps();
      for (int e = 0; e < list.Count; ++e) {
        const float* in = work.Row(list.Entries[e].SourceIndex) + v;
        const __m256 weight = _mm256_set1_ps(list.Entries[e].Weight);
        for (int q = 0; q < 8; ++q) s[q] = _mm256_fmadd_ps(_mm256_loadu_ps(in + 8 * q), weight, s[q]);
      }
      __m256i bytes[8];
      for (int q = 0; q < 8; ++q) bytes[q] = LightToBytes(s[q], tables);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + v), PackIntegers(bytes[0], bytes[1], bytes[2], bytes[3]));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + v + 32),
                          PackIntegers(bytes[4], bytes[5], bytes[6], bytes[7]));
    }
    for (; v + 8 <= values; v += 8) {
      __m256 sums = _mm256_setzero_ps();
      for (int e = 0; e < list.Count; ++e) {
        sums = _mm256_fmadd_ps(_mm256_loadu_ps(work.Row(list.Entries[e].SourceIndex) + v),
                               _mm256_set1_ps(list.Entries[e].Weight), sums);
      }
      const __m256i bytes = LightToBytes(sums, tables);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + v),
                       _mm256_castsi256_si128(PackIntegers(bytes, bytes, bytes, bytes)));
    }
    // The last few values one at a time, with the scalar form of the same FMA.
    for (; v < values; ++v) {
      float sum = 0.0f;
      for (int e = 0; e < list.Count; ++e)
        sum = std::fma(work.Row(list.Entries[e].SourceIndex)[v], list.Entries[e].Weight, sum);
      out[v] = LinearToSrgb(sum, tables);
    }
  }
}

void VerticalLightPassVector(LightInputPlane work, OutputPlane target, const ContributorTable& rows, int rowBegin,
                             int rowEnd) {
  static const bool avx512 = Avx512PassesAvailable();
  if (avx512) {
    VerticalLightPassAvx512(work, target, rows, rowBegin, rowEnd);
  } else {
    VerticalLightPassAvx2(work, target, rows, rowBegin, rowEnd);
  }
}

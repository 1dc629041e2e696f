// The passes on AVX2 lanes with single-precision fused multiply-adds.
//
// Every lane is one output byte and adds its entries in list order, exactly
// as the reference does; only the number of bytes in flight differs. The
// functions carry their own target attribute, so the rest of the program
// stays runnable on processors without AVX2: callers check
// VectorPassesAvailable first.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "resample/Passes.h"

#define SKALORA_AVX2 __attribute__((target("avx2,fma")))

namespace {

// Clamps eight sums to 0..255 and rounds them to integers, ties to even (the
// default rounding mode of the conversion).
SKALORA_AVX2 inline __m256i RoundToBytes(__m256 sums) {
  const __m256 clamped = _mm256_min_ps(_mm256_max_ps(sums, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
  return _mm256_cvtps_epi32(clamped);
}

// 32 output bytes from four vectors of eight sums, in lane order a, b, c, d.
SKALORA_AVX2 inline __m256i PackBytes(__m256 a, __m256 b, __m256 c, __m256 d) {
  const __m256i ab = _mm256_packus_epi32(RoundToBytes(a), RoundToBytes(b));
  const __m256i cd = _mm256_packus_epi32(RoundToBytes(c), RoundToBytes(d));
  // packus works within 128-bit halves; put the 4-byte groups back in order.
  return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Eight bytes as eight floats (exact).
SKALORA_AVX2 inline __m256 LoadBytes(const std::uint8_t* bytes) {
  return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes))));
}

// Converts two source rows to floats, pixel by pixel side by side: from
// scratch + stride x on, a.blue a.green a.red 0 b.blue b.green b.red 0.
// One 8-lane load of scratch then feeds the same pixel of both rows.
SKALORA_AVX2 void WidenRowPair(const std::uint8_t* a, const std::uint8_t* b, int width, float* scratch,
                               std::ptrdiff_t stride) {
  // Two pixels of each row per step, from 8-byte loads that stay inside the
  // row (3x + 8 <= 3 width); the fourth byte of each pixel becomes 0.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 8, 9, 10, -1, 3, 4, 5, -1, 11, 12, 13, -1);
  int x = 0;
  for (; x + 3 <= width; x += 2) {
    const __m128i both = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + 3 * x)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + 3 * x)));
    const __m128i pixels = _mm_shuffle_epi8(both, spread);
    float* to = scratch + stride * x;
    _mm256_storeu_ps(to, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(pixels)));
    _mm256_storeu_ps(to + stride, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(pixels, 8))));
  }
  // The last one or two pixels byte by byte.
  for (; x < width; ++x) {
    float* to = scratch + stride * x;
    for (int c = 0; c < 3; ++c) {
      to[c] = a[3 * x + c];
      to[4 + c] = b[3 * x + c];
    }
    to[3] = 0.0f;
    to[7] = 0.0f;
  }
}

// The sums of one target column in four rows: lanes 0-2 and 4-6 of `near`
// for the first two rows, of `far` for the other two.
struct FourRowSums {
  __m256 near;
  __m256 far;
};

// Scratch floats per source pixel: four rows of four lanes.
constexpr std::ptrdiff_t PixelFloats = 16;

SKALORA_AVX2 inline void AddEntry(FourRowSums& sums, const float* scratch, const Contributor& entry) {
  const float* pixel = scratch + PixelFloats * entry.SourceIndex;
  const __m256 weight = _mm256_set1_ps(entry.Weight);
  sums.near = _mm256_fmadd_ps(_mm256_loadu_ps(pixel), weight, sums.near);
  sums.far = _mm256_fmadd_ps(_mm256_loadu_ps(pixel + 8), weight, sums.far);
}

// Writes the pixel of the two rows held in the lanes 0-2 and 4-6; a row
// without a destination (past the end of the range) is dropped.
SKALORA_AVX2 inline void StorePixelPair(__m256 sums, std::uint8_t* a, std::uint8_t* b) {
  const __m256i firstBytes =
      _mm256_setr_epi8(0, 4, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                       0, 4, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i bytes = _mm256_shuffle_epi8(RoundToBytes(sums), firstBytes);
  if (a != nullptr) {
    const auto pa = static_cast<std::uint32_t>(_mm256_extract_epi32(bytes, 0));
    std::memcpy(a, &pa, 3);
  }
  if (b != nullptr) {
    const auto pb = static_cast<std::uint32_t>(_mm256_extract_epi32(bytes, 4));
    std::memcpy(b, &pb, 3);
  }
}

SKALORA_AVX2 inline void StoreColumn(const FourRowSums& sums, std::uint8_t* const out[4], int i) {
  auto at = [i](std::uint8_t* row) { return row == nullptr ? nullptr : row + 3 * i; };
  StorePixelPair(sums.near, at(out[0]), at(out[1]));
  StorePixelPair(sums.far, at(out[2]), at(out[3]));
}

}  // namespace

bool VectorPassesAvailable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

std::size_t HorizontalScratchFloats(int sourceWidth) { return PixelFloats * static_cast<std::size_t>(sourceWidth); }

SKALORA_AVX2 void HorizontalPassVector(InputPlane source, OutputPlane work, const ContributorTable& columns,
                                       int rowBegin, int rowEnd, float* scratch) {
  const int width = work.Width;
  // Four rows at a time share each weight and each list walk; a range that
  // ends inside a group repeats its last row and drops the extra results.
  for (int r = rowBegin; r < rowEnd; r += 4) {
    const int rows = std::min(4, rowEnd - r);
    const std::uint8_t* in[4];
    std::uint8_t* out[4];
    for (int q = 0; q < 4; ++q) {
      in[q] = source.Row(r + std::min(q, rows - 1));
      out[q] = q < rows ? work.Row(r + q) : nullptr;
    }
    WidenRowPair(in[0], in[1], source.Width, scratch, PixelFloats);
    WidenRowPair(in[2], in[3], source.Width, scratch + 8, PixelFloats);

    // Four target columns at a time: independent chains of FMAs keep the
    // units busy while each chain waits for its previous sum.
    int i = 0;
    for (; i + 4 <= width; i += 4) {
      const ContributorList& l0 = columns[i];
      const ContributorList& l1 = columns[i + 1];
      const ContributorList& l2 = columns[i + 2];
      const ContributorList& l3 = columns[i + 3];
      FourRowSums s0{_mm256_setzero_ps(), _mm256_setzero_ps()};
      FourRowSums s1 = s0;
      FourRowSums s2 = s0;
      FourRowSums s3 = s0;
      const int common = std::min({l0.Count, l1.Count, l2.Count, l3.Count});
      for (int e = 0; e < common; ++e) {
        AddEntry(s0, scratch, l0.Entries[e]);
        AddEntry(s1, scratch, l1.Entries[e]);
        AddEntry(s2, scratch, l2.Entries[e]);
        AddEntry(s3, scratch, l3.Entries[e]);
      }
      for (int e = common; e < l0.Count; ++e) AddEntry(s0, scratch, l0.Entries[e]);
      for (int e = common; e < l1.Count; ++e) AddEntry(s1, scratch, l1.Entries[e]);
      for (int e = common; e < l2.Count; ++e) AddEntry(s2, scratch, l2.Entries[e]);
      for (int e = common; e < l3.Count; ++e) AddEntry(s3, scratch, l3.Entries[e]);
      StoreColumn(s0, out, i);
      StoreColumn(s1, out, i + 1);
      StoreColumn(s2, out, i + 2);
      StoreColumn(s3, out, i + 3);
    }
    for (; i < width; ++i) {
      const ContributorList& list = columns[i];
      FourRowSums sums{_mm256_setzero_ps(), _mm256_setzero_ps()};
      for (int e = 0; e < list.Count; ++e) AddEntry(sums, scratch, list.Entries[e]);
      StoreColumn(sums, out, i);
    }
  }
}

SKALORA_AVX2 void VerticalPassVector(InputPlane work, OutputPlane target, const ContributorTable& rows,
                                     int rowBegin, int rowEnd) {
  const int bytes = 3 * target.Width;
  for (int i = rowBegin; i < rowEnd; ++i) {
    const ContributorList& list = rows[i];
    std::uint8_t* out = target.Row(i);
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

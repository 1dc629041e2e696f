// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/JpegBlockOrder.h"

#include <immintrin.h>

// Lets single functions use AVX-512 while the rest of the file is built for the general target.
// Such a function may run only where Avx512BlocksAvailable() is true; elsewhere it ends in an
// illegal instruction.
#define SKALORA_AVX512_BLOCKS __attribute__((target("avx512f,avx512bw")))

namespace {

static_assert(sizeof(JCOEF) == 2, "the vector forms take 16-bit coefficients");

// The processor is asked once, at the first call; later calls, from any thread, read the stored
// answer.
bool UseAvx512() {
  static const bool available = Avx512BlocksAvailable();
  return available;
}

// The zigzag order's indexes as the two-register permutation takes them.
struct TZigzagIndexes {
  // The aligned load in ZigzagOrderAvx512 faults on an address that is not a multiple of 64.
  alignas(64) short low[32]{};
  alignas(64) short high[32]{};
  constexpr TZigzagIndexes() {
    for (int k = 0; k < 32; ++k) {
      low[k] = static_cast<short>(kZigzagOrder[k]);
      high[k] = static_cast<short>(kZigzagOrder[32 + k]);
    }
  }
};
constexpr TZigzagIndexes kIndexes;

}  // namespace

bool Avx512BlocksAvailable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

// The two blocks must not overlap: values are written here while others are still to be read.
void ZigzagOrderPlain(const JCOEF* natural, JCOEF* zigzag) {
  for (int k = 0; k < DCTSIZE2; ++k) zigzag[k] = natural[kZigzagOrder[k]];
}

SKALORA_AVX512_BLOCKS void ZigzagOrderAvx512(const JCOEF* natural, JCOEF* zigzag) {
  const __m512i first = _mm512_loadu_si512(natural);
  const __m512i second = _mm512_loadu_si512(natural + 32);
  const __m512i low = _mm512_load_si512(kIndexes.low);
  const __m512i high = _mm512_load_si512(kIndexes.high);
  // An index of 0 to 31 picks from `first`, 32 to 63 from `second`: 40 takes element 8 of
  // `second`.
  _mm512_storeu_si512(zigzag, _mm512_permutex2var_epi16(first, low, second));
  _mm512_storeu_si512(zigzag + 32, _mm512_permutex2var_epi16(first, high, second));
}

void ZigzagOrder(const JCOEF* natural, JCOEF* zigzag) {
  if (UseAvx512())
    ZigzagOrderAvx512(natural, zigzag);
  else
    ZigzagOrderPlain(natural, zigzag);
}

// Bit k of each mask stands for coefficient k. The sign goes before the shift, so that halving
// rounds towards zero: -5 with shift 1 gives 2 (Nonzero only), with shift 2 it gives 1 (both
// masks).
CoefficientMasks MagnitudeMasksPlain(const JCOEF* coefficients, int shift) {
  CoefficientMasks masks{0, 0};
  for (int k = 0; k < DCTSIZE2; ++k) {
    const int value = coefficients[k];
    const int magnitude = (value < 0 ? -value : value) >> shift;
    masks.Nonzero |= static_cast<std::uint64_t>(magnitude != 0) << k;
    masks.Ones |= static_cast<std::uint64_t>(magnitude == 1) << k;
  }
  return masks;
}

CoefficientMasks MagnitudeMasksSse2(const JCOEF* coefficients, int shift) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  const __m128i count = _mm_cvtsi32_si128(shift);
  const auto magnitudes = [&](int at) {
    const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + at));
    // The sign is 0 or -1 in all bits; xor and subtraction then negate just the negative values.
    // -32768 stays 0x8000, which the logical shift rightly treats as 32768.
    const __m128i sign = _mm_srai_epi16(value, 15);
    return _mm_srl_epi16(_mm_sub_epi16(_mm_xor_si128(value, sign), sign), count);
  };
  const auto mask = [](__m128i a, __m128i b) {
    // Packing narrows each 16-bit comparison result to a byte of the same truth value, so that
    // movemask yields one bit a coefficient, those of `a` lowest.
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(a, b))));
  };
  std::uint64_t zeros = 0, ones = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i low = magnitudes(16 * i);
    const __m128i high = magnitudes(16 * i + 8);
    zeros |= mask(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero)) << (16 * i);
    ones |= mask(_mm_cmpeq_epi16(low, one), _mm_cmpeq_epi16(high, one)) << (16 * i);
  }
  // SSE2 compares for equality, so zeros are gathered and inverted; all 64 bits were filled, so
  // none is set by mistake.
  return {~zeros, ones};
}

SKALORA_AVX512_BLOCKS CoefficientMasks MagnitudeMasksAvx512(const JCOEF* coefficients, int shift) {
  const __m128i count = _mm_cvtsi32_si128(shift);
  const __m512i one = _mm512_set1_epi16(1);
  const __m512i first = _mm512_srl_epi16(_mm512_abs_epi16(_mm512_loadu_si512(coefficients)), count);
  const __m512i second = _mm512_srl_epi16(_mm512_abs_epi16(_mm512_loadu_si512(coefficients + 32)), count);
  const auto wide = [](__mmask32 low, __mmask32 high) {
    return static_cast<std::uint64_t>(low) | static_cast<std::uint64_t>(high) << 32;
  };
  // The test sets a bit where a magnitude is not zero, so no inversion is needed here.
  return {wide(_mm512_test_epi16_mask(first, first), _mm512_test_epi16_mask(second, second)),
          wide(_mm512_cmpeq_epi16_mask(first, one), _mm512_cmpeq_epi16_mask(second, one))};
}

CoefficientMasks MagnitudeMasks(const JCOEF* coefficients, int shift) {
  // SSE2 needs no check, being part of every x86-64 processor.
  return UseAvx512() ? MagnitudeMasksAvx512(coefficients, shift) : MagnitudeMasksSse2(coefficients, shift);
}

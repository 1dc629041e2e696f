// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A block's 64 coefficients in the zigzag order of the entropy coding, and
// which of them are 0 or 1: each in a plain form and in faster ones (SSE2,
// and AVX-512 where the processor has it) that give the same, chosen at run
// time by ZigzagOrder and MagnitudeMasks.
#pragma once

#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

// The zigzag order of a block's coefficients: kZigzagOrder[k] is the
// natural index of the k-th.
inline constexpr int kZigzagOrder[DCTSIZE2] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Of a block's 64 coefficients, each magnitude shifted right by `shift`:
// bit k set where the k-th is not 0, and where it is 1.
struct CoefficientMasks {
  std::uint64_t Nonzero;
  std::uint64_t Ones;
};

// `natural`'s coefficients into `zigzag` in zigzag order.
void ZigzagOrder(const JCOEF* natural, JCOEF* zigzag);
CoefficientMasks MagnitudeMasks(const JCOEF* coefficients, int shift);

// The forms, for the tests: the AVX-512 ones only where
// Avx512BlocksAvailable.
void ZigzagOrderPlain(const JCOEF* natural, JCOEF* zigzag);
void ZigzagOrderAvx512(const JCOEF* natural, JCOEF* zigzag);
CoefficientMasks MagnitudeMasksPlain(const JCOEF* coefficients, int shift);
CoefficientMasks MagnitudeMasksSse2(const JCOEF* coefficients, int shift);
CoefficientMasks MagnitudeMasksAvx512(const JCOEF* coefficients, int shift);
bool Avx512BlocksAvailable();

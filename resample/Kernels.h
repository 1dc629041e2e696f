// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The reconstruction filters of the filtered stretch and the table that
// names them.
//
// Every kernel follows the same numeric rules so that its weights, and with
// them the output bytes, are reproducible to the bit: the argument and every
// stored intermediate are single precision (float), the arithmetic between
// two stores runs in extended precision (long double, 64-bit significand),
// constants written as fractions are held in extended precision, and each
// branch asks whether |x| is less than its bound (at the bound the next,
// outer branch applies).
#pragma once

#include "resample/FilterKernel.h"

float BoxKernel(float x);
float TriangleKernel(float x);
float HermiteKernel(float x);
float BellKernel(float x);
float BSplineKernel(float x);
// sin(pi x) / (pi x); pi x is stored in single precision first, so Sinc of a
// whole number other than 0 is small but not 0.
float Sinc(float x);
float Lanczos3Kernel(float x);
float MitchellKernel(float x);

struct FilterEntry {
  const char* Name;     // display name
  FilterKernel Kernel;  //
  float Radius;         // the kernel is 0 for every |x| >= Radius (Box: but at x = +0.5)
};

inline constexpr int kFilterCount = 7;
extern const FilterEntry FilterTable[kFilterCount];

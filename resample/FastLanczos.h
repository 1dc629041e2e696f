// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Lanczos3KernelFast: Lanczos3Kernel's weights without long double sines.
//
// The kernel takes a float and gives a float, so the two can be compared over
// every argument they can be given; bench/LanczosExhaustiveCheck does so and
// finds no float in (-3, 3) where they differ. Building contributor lists
// calls the kernel tens of thousands of times a photo, each with an argument
// of its own; there the fast twin stands in for the plain one
// (KernelForWeights).
#pragma once

#include "resample/FilterKernel.h"

// The same float as Lanczos3Kernel(x) for every x. Each sine and each product
// with pi is taken in double precision; where the double result lies too near
// the middle between two floats to say which way the long double one rounds,
// the plain kernel decides.
float Lanczos3KernelFast(float x);

// The kernel to evaluate in place of `kernel`: its fast twin where it has
// one, else itself. Both give the same weights.
FilterKernel KernelForWeights(FilterKernel kernel);

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A filter kernel: weight of a source sample at a (single-precision)
// distance from the sampling point.
#pragma once

using FilterKernel = float (*)(float x);

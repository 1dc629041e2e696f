// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The filtered two-pass stretch in linear light for a picture that is there
// whole: each sRGB byte becomes the light it stands for, the light is
// filtered, and the result is turned back into sRGB bytes. A mix of black
// and white then comes out as bright as the eye sees it (half the light is
// 188, not 127), and fine bright detail keeps its brightness. The same
// contributor lists as the stretch in sRGB values, always with their
// weights divided by their sum (WeightNorm::DividedBySum), so that a flat
// area keeps its level; the passes and their arithmetic are those of
// LightPasses.h. A picture that is decoded band by band takes the same
// passes through FilteredRowStretch (StretchLight::Linear), with the same
// bytes.
#pragma once

#include "image/Bitmap.h"
#include "resample/FilterKernel.h"
#include "resample/LightPasses.h"
#include "resample/Passes.h"
#include "resample/SrgbLight.h"
#include "resample/StretchMemory.h"

// Resizes the 24-bit `source` into `target` (its size already set) with the
// kernel and its radius, in linear light, with the work rows, lists and
// scratch of `memory`. Nothing is done where either has no pixels.
// `threads`: 1 runs everything on the caller's thread; 0 lets a second
// thread take the lower half of the picture where there are two cores and
// the picture is large enough to pay for it; 2 always does (as far as the
// system gives the thread). The bytes are the same either way.
void LinearLightStretch(const TBitmap& source, TBitmap& target, FilterKernel kernel, float radius,
                        StretchMemory& memory, StretchPath path = StretchPath::Automatic, int threads = 0);
// The same for a source of 16-bit samples (blue, green, red), each
// sample's light its own (LightOfSample16): a picture whose samples are
// its bytes × 257 gives the bytes of the picture of bytes.
void LinearLightStretch(DeepInputPlane source, TBitmap& target, FilterKernel kernel, float radius,
                        StretchMemory& memory, StretchPath path = StretchPath::Automatic, int threads = 0);
// The same with fresh memory.
void LinearLightStretch(const TBitmap& source, TBitmap& target, FilterKernel kernel, float radius,
                        StretchPath path = StretchPath::Automatic, int threads = 0);

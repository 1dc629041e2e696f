// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The two pixel passes of the filtered stretch in linear light, in two
// implementations that give the same bytes:
//
// - Reference: the plain form, one value at a time.
// - Vector: the AVX2 lanes, or AVX-512 lanes where the processor has them,
//   each lane one value summing its entries in the same order.
//
// Both define their arithmetic alike: the horizontal pass turns each source
// byte into its light (SrgbToLinear's table) and sums light × weight in
// list order, each step one single-precision fused multiply-add
// (std::fma, rounded once, as the lanes' FMA rounds it); the work rows keep
// that light as floats. The vertical pass sums the work rows' light in the
// same way and turns each sum into its byte (LinearToSrgb's tables). So no
// step depends on how a compiler contracts or orders floating-point
// operations, and the lanes give the reference bytes exactly.
//
// Work rows are PlaneViews of floats, three a pixel (blue, green, red),
// their Step counted in floats.
#pragma once

#include "resample/Passes.h"

// What the filtered stretch mixes: the sRGB values as they stand, or the
// light they stand for, of bytes or (LinearFrom16Bits) of 16-bit samples.
enum class StretchLight {
  SrgbValues,
  Linear,
  LinearFrom16Bits,
};

using LightOutputPlane = PlaneView<float>;
using LightInputPlane = PlaneView<const float>;

// Source rows of 16-bit samples (blue, green, red, one std::uint16_t each,
// Step counted in samples), whose light is LightOfSample16's: the same
// passes, the same arithmetic, only the table differs.
using DeepInputPlane = PlaneView<const std::uint16_t>;

// One work pixel the reference way: the light of the source pixels at
// `row` + 3 × SourceIndex, summed into `out`'s three floats.
void ReferenceLightPixel(const ContributorList& list, const std::uint8_t* row, float* out);
void ReferenceLightPixel(const ContributorList& list, const std::uint16_t* row, float* out);

// Source rows [rowBegin, rowEnd) into the same rows of `work`, one list per
// work column.
void HorizontalLightPassReference(InputPlane source, LightOutputPlane work, const ContributorTable& columns,
                                  int rowBegin, int rowEnd);
void HorizontalLightPassReference(DeepInputPlane source, LightOutputPlane work, const ContributorTable& columns,
                                  int rowBegin, int rowEnd);
// Target rows [rowBegin, rowEnd), every column, from the work rows.
void VerticalLightPassReference(LightInputPlane work, OutputPlane target, const ContributorTable& rows, int rowBegin,
                                int rowEnd);

// The vector forms (only where VectorPassesAvailable), with the scratch of
// HorizontalScratchFloats(source.Width) floats: the widest lanes that the
// processor has and the lists allow, and each form on its own for the tests
// (the vertical AVX-512 one only where Avx512PassesAvailable, the
// horizontal one only where Avx512LightPassesAvailable and
// Avx512HorizontalPassFits). The AVX2 horizontal pass gathers each byte's
// light from its table; the AVX-512 one looks up 64 bytes' light at once
// with the byte permutes of VBMI, in four tables of the floats' bytes.
bool Avx512LightPassesAvailable();
void HorizontalLightPassVector(InputPlane source, LightOutputPlane work, const ContributorTable& columns,
                               int rowBegin, int rowEnd, float* scratch);
void HorizontalLightPassAvx2(InputPlane source, LightOutputPlane work, const ContributorTable& columns, int rowBegin,
                             int rowEnd, float* scratch);
void HorizontalLightPassAvx512(InputPlane source, LightOutputPlane work, const ContributorTable& columns,
                               int rowBegin, int rowEnd, float* scratch);
// 16-bit samples on the AVX2 lanes (on every processor with vector passes),
// each sample's light gathered from its table.
void HorizontalLightPassAvx2(DeepInputPlane source, LightOutputPlane work, const ContributorTable& columns,
                             int rowBegin, int rowEnd, float* scratch);
void HorizontalLightPassVector(DeepInputPlane source, LightOutputPlane work, const ContributorTable& columns,
                               int rowBegin, int rowEnd, float* scratch);
void VerticalLightPassVector(LightInputPlane work, OutputPlane target, const ContributorTable& rows, int rowBegin,
                             int rowEnd);
void VerticalLightPassAvx2(LightInputPlane work, OutputPlane target, const ContributorTable& rows, int rowBegin,
                           int rowEnd);
void VerticalLightPassAvx512(LightInputPlane work, OutputPlane target, const ContributorTable& rows, int rowBegin,
                             int rowEnd);

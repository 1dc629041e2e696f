// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// DecodeAndResize: decodes a JPEG picture and resizes it in one go, band by
// band, so that the resize runs while the decoder works and the whole
// picture never exists at once.
//
// The target gets the bytes that decoding the whole picture
// (TJPEGImage::DecodeToBitmap) and then resizing it (FilteredStretch, or
// TStretchBitmap from the whole source onto the whole target) give. Where the
// whole picture is needed first, those two remain the way to go.
#pragma once

#include <functional>
#include <optional>

#include "image/Bitmap.h"
#include "image/JpegImage.h"
#include "image/SourceWindow.h"
#include "resample/FilterKernel.h"
#include "resample/FilteredStretch.h"
#include "resample/LightPasses.h"
#include "resample/StretchMemory.h"
#include "stream/RowPipeline.h"
#include "stream/StripePlan.h"

// How the picture is resized.
struct ResizeMethod {
  // The plane-mapped stretcher's nearest-pixel resize; else the filtered
  // stretch with Kernel and Radius.
  bool NearestPixel = false;
  FilterKernel Kernel = nullptr;
  float Radius = 0.0f;
  WeightNorm Weights = WeightNorm::DividedBySum;
  // The filtered stretch mixes the light of the sRGB values (see
  // LinearLightStretch.h) or the values as they stand.
  StretchLight Light = StretchLight::SrgbValues;
  // Only this part of the picture is resized, as if it were the whole
  // picture ("Fill box"); none: all of it.
  std::optional<TSourceWindow> Window;
};

// Memory that one resize needs and the next can use again.
struct ResizeMemory {
  StretchMemory Stretch;  // the filtered stretch's work rows, lists, scratch
  RowBands Bands[2];      // the decoders' bands on their way to the resize
};

// Sizes the target for a picture of width × height pixels.
using TargetSizer = std::function<void(TBitmap& target, int width, int height)>;

// Decodes the picture that `jpeg` holds (read by ReadJpegFile) into `target`
// at the size that `sizeTarget` gives it once the picture's size is known,
// before any row is decoded. Errors and warnings are those of
// DecodeToBitmap; after an error the target holds no finished picture.
void DecodeAndResize(TJPEGImage& jpeg, TBitmap& target, const ResizeMethod& method, const TargetSizer& sizeTarget,
                     ResizeMemory& memory, const StreamOptions& options = {});

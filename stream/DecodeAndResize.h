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

#include "image/Bitmap.h"
#include "image/JpegImage.h"
#include "resample/FilterKernel.h"
#include "resample/FilteredStretch.h"
#include "resample/StretchMemory.h"
#include "stream/RowPipeline.h"

// How the picture is resized.
struct ResizeMethod {
  // The plane-mapped stretcher's nearest-pixel resize; else the filtered
  // stretch with Kernel and Radius.
  bool NearestPixel = false;
  FilterKernel Kernel = nullptr;
  float Radius = 0.0f;
};

// Memory that one resize needs and the next can use again.
struct ResizeMemory {
  StretchMemory Stretch;  // the filtered stretch's work rows, lists, scratch
  RowBands Bands[2];      // the decoders' bands on their way to the resize
};

struct StreamOptions {
  // 1: everything on the caller's thread (for batches that run a file on
  // each core); 2 or more: two threads (more are not used); 0: two where the
  // processor has the cores and the picture is large enough to pay. With
  // two, a file of one scan in colour is decoded in two stripes at once,
  // each thread resizing its own rows; other files are decoded on the
  // caller's thread while the filtered stretch runs on the other (the
  // nearest-pixel resize costs too little to be worth a thread).
  int Threads = 0;
  // The filtered stretch's passes.
  StretchPath Path = StretchPath::Automatic;
};

// Sizes the target for a picture of width × height pixels.
using TargetSizer = std::function<void(TBitmap& target, int width, int height)>;

// Decodes the picture that `jpeg` holds (read by ReadJpegFile) into `target`
// at the size that `sizeTarget` gives it once the picture's size is known,
// before any row is decoded. Errors and warnings are those of
// DecodeToBitmap; after an error the target holds no finished picture.
void DecodeAndResize(TJPEGImage& jpeg, TBitmap& target, const ResizeMethod& method, const TargetSizer& sizeTarget,
                     ResizeMemory& memory, const StreamOptions& options = {});

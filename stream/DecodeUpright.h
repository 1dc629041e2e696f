// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// DecodeUpright: decodes a JPEG picture stored on its side (or mirrored)
// straight into its upright form. Each block of decoded rows is turned into
// its place as it comes, so there is no separate pass over the whole
// picture, and a file of one scan in colour is decoded in two stripes at
// once where two threads are to be had.
//
// The upright bitmap gets the bytes that decoding the whole picture
// (TJPEGImage::DecodeToBitmap) and then turning it (TurnUpright) give.
#pragma once

#include "image/Bitmap.h"
#include "image/JpegImage.h"
#include "image/Orientation.h"
#include "stream/StripePlan.h"

// Decodes the picture that `jpeg` holds (read by ReadJpegFile) into
// `upright`, turned from `stored`. Pictures of one component go the plain
// way, decoded whole into `scratch` and turned. Errors and warnings are
// those of DecodeToBitmap; after an error `upright` holds no finished
// picture.
void DecodeUpright(TJPEGImage& jpeg, TBitmap& upright, TOrientation stored, TBitmap& scratch,
                   const StreamOptions& options = {});

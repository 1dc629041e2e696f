// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// DecodeInTwoStripes: decodes a picture in two horizontal stripes at once,
// the upper on the caller's thread and the lower on one more.
//
// The lower stripe's decoder passes over the upper stripe's rows by the
// library's entropy decoding alone, which costs a part of decoding them, so
// two decoders finish a photo in about two thirds of the time one takes;
// where the stripes meet, the split decides while both decode
// (TStripeSplit). This pays for files of one scan only: with several scans
// each decoder would take in the whole file before its first row.
#pragma once

#include <functional>

#include "image/JpegImage.h"
#include "image/RowReceiver.h"
#include "stream/StripeSplit.h"

// Thrown by a receiver of the lower stripe that cannot go on because the
// upper stripe failed (it waited for something the upper one makes); the
// upper stripe's error is the one that counts.
struct StripeAbandoned {};

// Decodes the rows above `split`'s row of the picture that `jpeg` holds into
// `top` and the rows from there on into `bottom` (see
// TJPEGImage::DecodeStripe); `bottom` gets its first row knowing the split.
// `topEnded` is called on the caller's thread as soon as the upper stripe
// has ended, with or without an error. Afterwards `jpeg` holds the warnings
// that DecodeRows would have given it, and an error is the one DecodeRows
// would have thrown: the lower stripe's, whose decoder reads the whole file,
// else the upper one's.
void DecodeInTwoStripes(TJPEGImage& jpeg, TStripeSplit& split, TRowReceiver& top, TRowReceiver& bottom,
                        const std::function<void()>& topEnded);

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// How many threads a picture's decode gets, and whether it is cut into two
// stripes decoded at once (where: TStripeSplit): the one place both the
// decode-and-resize and the upright decode ask.
#pragma once

#include "image/JpegImage.h"
#include "resample/FilteredStretch.h"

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

// The threads the picture gets: options.Threads, or for 0 two where they pay.
int ThreadsFor(const StreamOptions& options, const TJPEGImage::THeader& header);

// Whether two decoders pay for the picture: one scan, in colour.
bool StripesPay(const TJPEGImage::THeader& header);

// Where the lower stripe starts: `upperPercent` of the rows go to the upper
// decoder, on a boundary of block rows where there are any.
int SplitRow(int height, int upperPercent);

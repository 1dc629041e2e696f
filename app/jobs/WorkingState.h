// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// What the jobs keep: JobSetup from one batch to the next, the same for
// every worker, and WorkingState, one worker's working objects from one file
// to the next, made from the setup as a batch starts (WorkerState). Owned
// objects, no globals.
#pragma once

#include <optional>
#include <string>

#include "files/AtomicFile.h"
#include "formats/PhotoFile.h"
#include "image/Bitmap.h"
#include "image/JpegImage.h"
#include "resample/FilterKernel.h"
#include "stream/DecodeAndResize.h"

// What the program's jobs keep from batch to batch, in the window or a
// headless run.
struct JobSetup {
  // The external tools, full paths; empty when not found.
  std::string DjpegPath;
  std::string CjpegPath;
  // Chosen once per batch from the Filter box (PrepareResampleBatch).
  FilterKernel SelectedKernel = nullptr;
  bool UsePlaneStretcher = false;
};

// The working state of one worker: the setup as its batch started, and the
// working objects of the jobs.
struct WorkingState : JobSetup {
  // The dates of the file in hand as its job began, for its output (none:
  // the output is dated as written).
  std::optional<TFileTimes> InputTimes;

  // The resample job's working objects, kept from file to file.
  TBitmap SourceBitmap;
  TBitmap TargetBitmap;
  TJPEGImage JpegImage;
  // The reader of photos of other kinds than JPEG (HEIF, PNG, TIFF, WebP).
  TPhotoFile OtherPhoto;
  // Where a gray picture stored on its side is decoded before it is turned
  // upright into SourceBitmap.
  TBitmap StoredBitmap;
  // What the resizes keep from file to file: work rows, contributor lists,
  // the decoder's bands.
  ResizeMemory ResizeScratch;
  // Threads for one file's decode and resize: 0 lets the resize run beside
  // the decoder on a second core; a worker of a batch that gives each core
  // a file of its own has 1 (WorkerState).
  int ResizeThreads = 0;
};

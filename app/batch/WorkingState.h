// The working state of one window or one headless run: what the jobs keep
// between files and batches. One owned object, no globals.
#pragma once

#include <optional>
#include <string>

#include "app/batch/BatchOutputs.h"
#include "image/AtomicFile.h"
#include "app/batch/MemoryBudget.h"
#include "image/Bitmap.h"
#include "image/JpegImage.h"
#include "resample/FilterKernel.h"
#include "stream/DecodeAndResize.h"

struct WorkingState {
  // The user agreed that outputs may replace their inputs when the name
  // addition is empty. Once true it stays true (and is stored).
  bool OverwriteConfirmed = false;
  // The names of the batch that runs, asked before every write; set by the
  // batch for its duration, a view of its own in each worker's state (none
  // when a job runs on its own).
  TBatchOutputs* BatchOutputs = nullptr;
  // The memory the batch's files may take at once, shared by every worker
  // while the batch runs; none when a job runs on its own.
  TMemoryBudget* MemoryBudget = nullptr;
  // The external tools, full paths; empty when not found.
  std::string DjpegPath;
  std::string CjpegPath;

  // The dates of the file in hand as its job began, for its output (none:
  // the output is dated as written).
  std::optional<TFileTimes> InputTimes;

  // The resample job's working objects, alive as long as the window.
  TBitmap SourceBitmap;
  TBitmap TargetBitmap;
  TJPEGImage JpegImage;
  // Where a gray picture stored on its side is decoded before it is turned
  // upright into SourceBitmap.
  TBitmap StoredBitmap;
  // Chosen once per batch from the Filter box.
  FilterKernel SelectedKernel = nullptr;
  bool UsePlaneStretcher = false;
  // What the resizes keep from file to file: work rows, contributor lists,
  // the decoder's bands.
  ResizeMemory ResizeScratch;
  // Threads for one file's decode and resize: 0 lets the resize run beside
  // the decoder on a second core; a batch that gives each core a file of
  // its own sets 1 in its workers' states.
  int ResizeThreads = 0;
};

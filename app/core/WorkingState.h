// The working state of one window or one headless run: what the jobs keep
// between files and batches. One owned object, no globals.
#pragma once

#include <string>

#include "image/Bitmap.h"
#include "image/JpegImage.h"
#include "resample/FilterKernel.h"
#include "resample/StretchMemory.h"

struct WorkingState {
  // The user agreed that outputs may replace their inputs when the name
  // addition is empty. Once true it stays true (and is stored).
  bool OverwriteConfirmed = false;
  // The external tools, full paths; empty when not found.
  std::string DjpegPath;
  std::string CjpegPath;

  // The resample job's working objects, alive as long as the window.
  TBitmap SourceBitmap;
  TBitmap TargetBitmap;
  TJPEGImage JpegImage;
  // Chosen once per batch from the Filter box.
  FilterKernel SelectedKernel = nullptr;
  bool UsePlaneStretcher = false;
  // What the filtered stretch keeps from file to file: work rows,
  // contributor lists, scratch.
  StretchMemory StretchScratch;
};

// The user's choices as a job reads them when a file starts. The window
// takes them from its controls; headless mode from its options.
#pragma once

#include <cstdint>
#include <string>

#include "image/JpegImage.h"

// Page indices of the main window.
constexpr int kResamplePage = 0;
constexpr int kFixedRatioPage = 1;

struct FileChoices {
  int ActivePage = kResamplePage;  // 0 "Resample", 1 "Fixed Ratio (much faster)", -1 none
  std::string Addition = "# ";     // AddtoFileEdit: put in front of every output name
  int ResizeTo = 0;                // ResizeGroup: 0 Longest Side, 1 Height, 2 Width, -1 none
  int Size = 600;                  // SizeEdit, as the spin edit reports it
  int Quality = 60;                // JPEGQualSlider position, 0..100
  int Scale = 1;                   // djpegBox: 0 "1/2", 1 "1/4", 2 "1/8", -1 none
  bool FastDct = false;            // FastDctBox
  bool DontUpsample = false;       // DontUpsampleBox
  bool OnePass = false;            // OnePassBox
  // Pictures of more pixels are refused before anything of their size is
  // allocated (the settings file's [Limits] MaxPixels, --max-pixels).
  std::uint64_t MaxPixels = kDefaultMaxPixels;
  // A file whose data is damaged fails instead of being written with a
  // warning (--strict; the window has no such choice).
  bool Strict = false;
};

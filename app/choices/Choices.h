// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's choices: what the window's controls hold, what the settings
// file keeps and what headless mode's options set. A job reads them anew for
// every file, as a value. The initial values below are the defaults; every
// other fact about a choice (its settings key, its range, its command-line
// words, its window texts) stands in ChoiceTable (ChoiceTable.h).
#pragma once

#include <cstdint>
#include <string>

#include "image/JpegImage.h"

// The pages of the main window, one for each way of resizing. None: no page
// is active (only a hand-edited settings file gives it); the batch then
// sends its files to the tool job.
enum class Page { None = -1, Resample = 0, FixedRatio = 1 };

// "Resize to": the side that gets Size pixels, the box of BoxWidth ×
// BoxHeight that the picture fits inside, Percent percent of the picture,
// or the box of BoxWidth × BoxHeight that the picture fills, scaled to
// cover it and cropped to it where Anchor says. Each mode keeps its own
// number (the two box modes share the box). None: no mode chosen (only a
// hand-edited settings file gives it; the resample job then refuses to
// run). OutputSizeFor and SourceWindowFor (OutputSize.h) decide every size.
enum class ResizeSide { None = -1, LongestSide = 0, Height = 1, Width = 2, Box = 3, Percent = 4, Fill = 5 };

// Which part of the picture "Fill box" keeps of the side it crops: the
// middle, or the part at that edge (top and bottom for a picture cropped
// in height, left and right in width; the other two keep the middle).
enum class FillAnchor { None = -1, Centre = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };

// The Filter box: how the "Resample" page resizes. None: no filter chosen.
enum class ResizeFilter {
  None = -1,
  Sharp = 0,      // "sharp - slow": the filtered stretch with Lanczos3
  Normal = 1,     // "normal - slow": the filtered stretch with Mitchell
  VerySharp = 2,  // "very sharp - fast": the plane-mapped stretcher
};

// "Progressive": whether an output is a progressive JPEG file.
enum class Progression { None = -1, AsInput = 0, Always = 1, Never = 2 };

// Whether an output is written progressive, on either page: always, never,
// or as its input is (also for a stored value that names no item).
inline bool WritesProgressive(Progression choice, bool inputHasMultipleScans) {
  if (choice == Progression::Always) return true;
  if (choice == Progression::Never) return false;
  return inputHasMultipleScans;
}

// Chroma subsampling of colour outputs: colour once for every 2 x 2 pixels
// (4:2:0), at every pixel (4:4:4), or at every pixel from quality
// kFullChromaFromQuality on (Auto), where 4:4:4 pays for its bytes.
enum class ChromaSubsampling { None = -1, Half = 0, Full = 1, Auto = 2 };

// The lowest quality that Auto writes at 4:4:4: below it the quantizer
// blurs colour edges more than 4:2:0 does, and the extra chroma costs bytes
// that buy nothing.
inline constexpr int kFullChromaFromQuality = 90;

// Whether an output of this encoder quality (1 to 100) keeps colour at
// every pixel, on either page (also for a stored value that names no item:
// 4:2:0).
inline bool WritesFullChroma(ChromaSubsampling choice, int encoderQuality) {
  if (choice == ChromaSubsampling::Full) return true;
  return choice == ChromaSubsampling::Auto && encoderQuality >= kFullChromaFromQuality;
}

// The scale ratio that djpeg decodes at on the "Fixed Ratio" page. None: no
// ratio chosen (a file then fails).
enum class ScaleRatio { None = -1, Half = 0, Quarter = 1, Eighth = 2 };

// Where the name addition goes: in front of the name ("# photo.jpg") or at
// its end, before the extension ("photo-web.jpg").
enum class AdditionPlace { Front = 0, End = 1 };

struct Choices {
  Page ActivePage = Page::Resample;
  ResizeSide ResizeTo = ResizeSide::LongestSide;
  int Size = 600;       // pixels of the side that ResizeTo picks
  int BoxWidth = 600;   // the box's width and height ("Inside box", "Fill box")
  int BoxHeight = 600;
  int Percent = 50;     // of each side ("Percent")
  FillAnchor Anchor = FillAnchor::Centre;
  ResizeFilter Filter = ResizeFilter::Sharp;
  ScaleRatio Scale = ScaleRatio::Quarter;
  // djpeg's options on the "Fixed Ratio" page.
  bool FastDct = false;
  bool DontUpsample = false;
  bool OnePass = false;
  int Quality = 60;  // of the JPEG files written
  // Huffman tables made for each output (smaller files, the same pixels).
  bool Optimize = true;
  Progression Progressive = Progression::AsInput;
  ChromaSubsampling Subsampling = ChromaSubsampling::Half;
  // "At most N KB": each output is written at the highest quality, not
  // above Quality, whose whole file (photo information and profile
  // included) has at most MaxFileSize kilobytes of 1000 bytes; at the
  // lowest quality when none does, with a warning.
  bool LimitFileSize = false;
  int MaxFileSize = 500;
  // What a photo carries beside its pixels (the window's " Photo " frame).
  // Turn the picture upright as its camera's EXIF Orientation says, before
  // anything else.
  bool AutoOrient = true;
  // Carry the input's colour profile (ICC) into the output.
  bool KeepProfile = true;
  // Carry EXIF, XMP and IPTC into the output (off: GPS and camera data go).
  bool KeepMetadata = false;
  // With KeepMetadata: "all but the location", the GPS position and the
  // place names left out (TLocation, photo/PhotoMetadata.h).
  bool StripLocation = false;
  // The colour that a photo's alpha channel (PNG, TIFF, WebP, HEIF) is
  // flattened onto, as #RRGGBB.
  std::string Background = "#FFFFFF";
  // Never make a picture larger than it is: a target larger than the
  // (upright) source on either side keeps the source's size.
  bool NeverEnlarge = false;
  // Resize in linear light (the filtered stretches; the nearest-pixel one is
  // the same either way).
  bool LinearLight = false;
  // The filtered stretch's weights as computed, not divided by their sum:
  // the pixels of earlier versions, flat areas a little darker.
  bool LegacyWeights = false;
  // Added to every output name, where AdditionAt says. Empty: beside the
  // originals the output replaces its input, once the user has agreed
  // (Overwrite); in an output folder it takes its input's name.
  std::string Addition = "# ";
  AdditionPlace AdditionAt = AdditionPlace::Front;
  // The folder that every output goes to; empty: beside each original.
  std::string OutputFolder;
  // Each output takes its input's modification (and access) time.
  bool KeepDate = true;
  // Outputs may replace their inputs when the addition is empty: the
  // window's stored Yes to the overwrite question (the batch runner's
  // OverwriteConfirmed while the window runs), headless mode's --overwrite.
  bool Overwrite = false;
  // Outputs may replace files already where they go that this program did
  // not write for their photos (headless mode's --replace-existing; the
  // window asks once a batch).
  bool ReplaceExisting = false;
  // A file whose data is damaged fails instead of being written with a
  // warning (headless mode only).
  bool Strict = false;
  // Pictures of more pixels are refused before anything of their size is
  // allocated.
  std::uint64_t MaxPixels = kDefaultMaxPixels;
  // The memory a run's files may take at once, in MiB; 0: a share of the
  // machine's (DefaultMemoryBudget). Headless mode only.
  std::uint64_t MaxMemory = 0;
};

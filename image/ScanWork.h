// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding work a JPEG file asks for, seen from its markers before
// anything is decoded. Each scan passes over the blocks of its components
// once; a progressive photo has about ten scans and passes over its picture
// five or six times in all. A file that repeats a scan hundreds of times
// asks for as many passes, and a decoder follows them all: minutes of work
// for a file of a MB. Bounding scans × blocks by the picture's own size,
// as libjpeg-turbo's fuzzing harness bounds its decodes, refuses such files
// on both pages before any work.
#pragma once

#include <cstdint>
#include <span>

// The most passes over the picture's blocks that a file's scans may ask
// for: several times what any encoder's scan script needs.
inline constexpr std::uint64_t kMaxScanPasses = 32;

// Below this many blocks of work (a tenth of a second or so) no file is
// refused: a small picture's scans cost little, and the scan cap bounds them.
inline constexpr std::uint64_t kMinScanWorkBudget = std::uint64_t{1} << 22;

// The blocks that the file's scans pass over in all, counted up to just
// past `budget`, and the blocks of its picture (every component's); both 0
// when the bytes hold no frame header before a scan. Scans are read as a
// decoder finds them, up to the end-of-image marker.
struct TScanWork {
  std::uint64_t ScanBlocks = 0;
  std::uint64_t PictureBlocks = 0;
};
TScanWork JpegScanWork(std::span<const std::uint8_t> jpeg, std::uint64_t budget);

// True when the file's scans ask for more than
// max(kMaxScanPasses × its picture's blocks, kMinScanWorkBudget) blocks.
bool ScanWorkBeyondBudget(std::span<const std::uint8_t> jpeg);

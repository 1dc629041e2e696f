// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A photo file's whole content read into memory, bounded, for every
// decoder: only a regular file (links followed), opened without waiting,
// at most kMaxJpegFileBytes of it.
#pragma once

#include <string>
#include <utility>

#include "image/PixelBuffer.h"

// An open file, closed with its owner unless released.
struct TFileDescriptor {
  int Descriptor;
  explicit TFileDescriptor(int descriptor) : Descriptor(descriptor) {}
  TFileDescriptor(TFileDescriptor&& other) noexcept : Descriptor(std::exchange(other.Descriptor, -1)) {}
  TFileDescriptor& operator=(TFileDescriptor&&) = delete;
  ~TFileDescriptor();
  int Release() { return std::exchange(Descriptor, -1); }
};

// The file's whole content into `data`, whose memory is used again. Only a
// regular file is read (links followed), and at most kMaxJpegFileBytes of
// it, so that a link to an endless device or a file that keeps growing can
// never exhaust memory. Returns the file, open; `mode` gets its permission
// bits. EFOpenError with the reason.
TFileDescriptor ReadWholeFile(const std::string& fileName, PixelBuffer& data, int& mode);

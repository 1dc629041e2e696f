// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// A photo file's whole content read into memory, bounded, for every
// decoder: only a regular file, opened without waiting, at most
// kMaxJpegFileBytes of it, from the folder a walk looked into, its size
// heard before a byte is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "files/FileDescriptor.h"
#include "files/FolderDescriptors.h"
#include "image/PixelBuffer.h"

// Hears the size of a file before any of it is read, and may throw to
// refuse it: the memory budget counts the reading.
using TBeforeReading = std::function<void(std::uint64_t fileBytes)>;

// The file's whole content into `data`, whose memory is used again. Only a
// regular file is read (a link to one followed), and at most
// kMaxJpegFileBytes of it, so that a link to an endless device or a file
// that keeps growing can never exhaust memory. The folders of the name
// after its first `named` bytes are entered without following a link
// (OpenWalkedFolder), so a photo found by a folder walk is read from the
// folder the walk looked into. `beforeReading` hears the file's size before
// any of it is read. Returns the file, open; `mode` gets its permission
// bits. EFOpenError with the reason.
TFileDescriptor ReadWholeFile(const std::string& fileName, std::size_t named, PixelBuffer& data, int& mode,
                              const TBeforeReading& beforeReading = {});

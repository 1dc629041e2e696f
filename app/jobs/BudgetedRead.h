// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file within the batch's memory budget: its bytes are counted
// from its size before one of them is read, so that a file of gigabytes
// (a sparse one, say) waits or is refused before it takes its memory, and
// the reservation then grows to what the header says the work takes. When
// that is not free at once, the file gives its bytes and their share back
// and is read again once the whole of it is: no file waits while it holds
// memory that another waits for. The same for a JPEG file and a photo of
// another kind: both are read through ReadWholeFile, which tells the size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/batch/FileWork.h"
#include "app/batch/MemoryBudget.h"
#include "files/FileNames.h"
#include "formats/PhotoFile.h"
#include "image/JpegImage.h"

// Reads `name` (its first `named` bytes named, as TJPEGImage::ReadJpegFile
// takes them; `descriptor` as there) into `jpeg`, and holds in `memory`,
// through `work`'s share of the budget, what `needed` says the file's work
// takes once its header is read (0: the reading's share is enough). On its
// own nothing is held. Throws what the read throws, EStopped when a stop
// came during a wait, and std::runtime_error (MemoryRefusal) for a file
// that needs more than the whole budget; a file that fails keeps no held
// data in `jpeg`.
void ReadWithinBudget(TJPEGImage& jpeg, const std::string& name, std::size_t named, int* descriptor, TFileWork& work,
                      const std::function<std::uint64_t()>& needed, std::optional<TMemoryReservation>& memory);

// The same for a photo of another kind, read by `photo` as TPhotoFile::Read
// reads it (`type` the kind its name says, `maxPixels` its limit).
void ReadWithinBudget(TPhotoFile& photo, const std::string& name, TPhotoType type, std::uint64_t maxPixels,
                      std::size_t named, TFileWork& work, const std::function<std::uint64_t()>& needed,
                      std::optional<TMemoryReservation>& memory);

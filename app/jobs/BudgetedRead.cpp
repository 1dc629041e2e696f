// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/BudgetedRead.h"

#include <unistd.h>

#include <stdexcept>

#include "app/jobs/ExpectedMemory.h"

namespace {

// A file that needs more each time it is read again is changing under the
// batch's hands: after this many reads it is refused.
constexpr int kMaxReads = 3;

// `read` reads the file whole through ReadWholeFile, which tells `hook` its
// size first; `release` gives back every byte the reading holds.
void ReadWithinBudget(TBeforeReading& hook, const std::function<void()>& read, const std::function<void()>& release,
                      TFileWork& work, const std::function<std::uint64_t()>& needed,
                      std::optional<TMemoryReservation>& memory) {
  const auto refusal = [&work](std::uint64_t bytes) { return MemoryRefusal(bytes, work.MemoryTotal()); };
  const auto reserve = [&](std::uint64_t bytes) {
    memory.reset();
    work.Reserve(memory, bytes, refusal(bytes));
  };
  hook = [&](std::uint64_t fileBytes) {
    const std::uint64_t reading = ReadingMemory(fileBytes);
    if (!memory || memory->Bytes() < reading) reserve(reading);
  };
  struct TUnhook {
    TBeforeReading& hook;
    ~TUnhook() { hook = nullptr; }
  } unhook{hook};
  for (int attempt = 1;; ++attempt) {
    std::uint64_t bytes = 0;
    try {
      read();
      bytes = needed();
    } catch (...) {
      // A file that failed keeps no memory after its share is given back.
      release();
      throw;
    }
    if (bytes == 0 || memory->TryResize(bytes)) return;
    if (work.MemoryTotal() != 0 && bytes > work.MemoryTotal()) throw std::runtime_error(refusal(bytes));
    if (attempt == kMaxReads) throw std::runtime_error(refusal(bytes));
    // Nothing held while waiting; the file is read again from its start.
    release();
    reserve(bytes);
  }
}

}  // namespace

void ReadWithinBudget(TJPEGImage& jpeg, const std::string& name, std::size_t named, int* descriptor, TFileWork& work,
                      const std::function<std::uint64_t()>& needed, std::optional<TMemoryReservation>& memory) {
  ReadWithinBudget(
      jpeg.BeforeReading, [&] { jpeg.ReadJpegFile(name, descriptor, named); },
      [&] {
        if (descriptor != nullptr && *descriptor >= 0) {
          close(*descriptor);
          *descriptor = -1;
        }
        jpeg.ReleaseHeldData();
      },
      work, needed, memory);
}

void ReadWithinBudget(TPhotoFile& photo, const std::string& name, TPhotoType type, std::uint64_t maxPixels,
                      std::size_t named, TFileWork& work, const std::function<std::uint64_t()>& needed,
                      std::optional<TMemoryReservation>& memory) {
  ReadWithinBudget(
      photo.BeforeReading, [&] { photo.Read(name, type, maxPixels, named); }, [&] { photo.ReleaseHeldData(); }, work,
      needed, memory);
}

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

}  // namespace

void ReadWithinBudget(TJPEGImage& jpeg, const std::string& name, std::size_t named, int* descriptor, TFileWork& work,
                      const std::function<std::uint64_t()>& needed, std::optional<TMemoryReservation>& memory) {
  const auto refusal = [&work](std::uint64_t bytes) { return MemoryRefusal(bytes, work.MemoryTotal()); };
  const auto reserve = [&](std::uint64_t bytes) {
    memory.reset();
    work.Reserve(memory, bytes, refusal(bytes));
  };
  jpeg.BeforeReading = [&](std::uint64_t fileBytes) {
    const std::uint64_t reading = ReadingMemory(fileBytes);
    if (!memory || memory->Bytes() < reading) reserve(reading);
  };
  struct TUnhook {
    TJPEGImage& jpeg;
    ~TUnhook() { jpeg.BeforeReading = nullptr; }
  } unhook{jpeg};
  for (int read = 1;; ++read) {
    std::uint64_t bytes = 0;
    try {
      jpeg.ReadJpegFile(name, descriptor, named);
      bytes = needed();
    } catch (...) {
      // A file that failed keeps no memory after its share is given back.
      jpeg.ReleaseHeldData();
      throw;
    }
    if (bytes == 0 || memory->TryResize(bytes)) return;
    if (work.MemoryTotal() != 0 && bytes > work.MemoryTotal()) throw std::runtime_error(refusal(bytes));
    if (read == kMaxReads) throw std::runtime_error(refusal(bytes));
    // Nothing held while waiting; the file is read again from its start.
    if (descriptor != nullptr && *descriptor >= 0) {
      close(*descriptor);
      *descriptor = -1;
    }
    jpeg.ReleaseHeldData();
    reserve(bytes);
  }
}

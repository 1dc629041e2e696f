// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Compares Lanczos3KernelFast with Lanczos3Kernel at every float in (-3, 3),
// about 2.1 x 10^9 arguments, bit for bit, and prints how many differ (and
// the first few). Exits 0 only when none does. Outside (-3, 3) both give 0
// by their first test.
//
//   lanczos_exhaustive_check [THREADS]
//
// Takes some minutes a thread: run it under nice on a shared machine.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "resample/FastLanczos.h"
#include "resample/Kernels.h"

namespace {

constexpr int kShownDifferences = 10;

struct Tally {
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> differing{0};
  std::mutex printing;
  int shown = 0;
};

// Every float from 0 up to below 3 with the given sign: the bit patterns
// 0 .. bits(3) - 1 in ascending size. Thread `part` of `parts` takes every
// parts-th block of patterns so that all threads meet cheap and dear ones.
void CheckPart(std::uint32_t sign, int part, int parts, Tally& tally) {
  constexpr std::uint32_t kEnd = std::bit_cast<std::uint32_t>(3.0f);
  constexpr std::uint32_t kBlock = 1u << 16;
  std::uint64_t checked = 0;
  for (std::uint32_t start = static_cast<std::uint32_t>(part) * kBlock; start < kEnd;
       start += static_cast<std::uint32_t>(parts) * kBlock) {
    const std::uint32_t end = std::min(kEnd, start + kBlock);
    for (std::uint32_t bits = start; bits < end; ++bits) {
      const float x = std::bit_cast<float>(bits | sign);
      const float fast = Lanczos3KernelFast(x);
      const float plain = Lanczos3Kernel(x);
      if (std::bit_cast<std::uint32_t>(fast) != std::bit_cast<std::uint32_t>(plain)) {
        tally.differing.fetch_add(1);
        const std::lock_guard lock(tally.printing);
        if (tally.shown++ < kShownDifferences)
          std::printf("differs at %a: fast %a, plain %a\n", static_cast<double>(x), static_cast<double>(fast),
                      static_cast<double>(plain));
      }
    }
    checked += end - start;
  }
  tally.checked.fetch_add(checked);
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const auto started = std::chrono::steady_clock::now();
  Tally tally;
  std::vector<std::thread> workers;
  // Both signs over `threads` threads: part p of the positive half and the
  // same part of the negative half go to one thread.
  for (int p = 0; p < threads; ++p) {
    workers.emplace_back([p, threads, &tally] {
      CheckPart(0, p, threads, tally);
      CheckPart(0x80000000u, p, threads, tally);
    });
  }
  for (std::thread& worker : workers) worker.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("checked %llu floats in (-3, 3) on %d thread(s) in %.0f s: %llu differ\n",
              static_cast<unsigned long long>(tally.checked.load()), threads, seconds,
              static_cast<unsigned long long>(tally.differing.load()));
  return tally.differing.load() == 0 ? 0 : 1;
}

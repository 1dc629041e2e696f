// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TMemoryBudget: the memory that the files of one run may take at once.
// Workers multiply what one file takes: a 1 KB file whose header claims a
// progressive 16384 × 16383 picture stored on its side takes 2.4 GB, so
// four workers 9.5 GB and a worker per core of a large machine far more
// than it has. Each file says what it expects to take before its work
// starts; it waits until that is free in the budget, and a file that
// cannot fit even alone is refused.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A share of the machine's memory: half of what it has (or what its
// control groups allow this program, when less).
std::uint64_t DefaultMemoryBudget();

// Where the control groups' files are: the unified hierarchy (cgroup v2,
// on its own or beside v1) and v1's memory controller.
struct TControlGroupRoots {
  std::vector<std::string> Unified{"/sys/fs/cgroup", "/sys/fs/cgroup/unified"};
  std::string Memory = "/sys/fs/cgroup/memory";
};

// The smallest memory limit that applies to the process whose groups
// /proc/self/cgroup lists as `selfGroups`: v2's memory.max and v1's
// memory.limit_in_bytes of its group and of each group above it (a systemd
// slice, a container); none (0) without a limit.
std::uint64_t ControlGroupLimit(const std::string& selfGroups, const TControlGroupRoots& roots = {});

class TMemoryBudget {
 public:
  explicit TMemoryBudget(std::uint64_t bytes) : total_(bytes) {}
  TMemoryBudget(const TMemoryBudget&) = delete;
  TMemoryBudget& operator=(const TMemoryBudget&) = delete;

  std::uint64_t Total() const { return total_; }
  // What the files at work hold now.
  std::uint64_t Held() const;

 private:
  friend class TMemoryReservation;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  const std::uint64_t total_;
  std::uint64_t held_ = 0;
};

// One file's share of a budget, held from its construction to its end.
class TMemoryReservation {
 public:
  // Waits until `bytes` fit beside what the other files hold, asking
  // `stopRequested` now and then; throws EStopped when a stop came first,
  // and std::runtime_error with `refusal` when `bytes` exceed the whole
  // budget. No budget: nothing is held.
  TMemoryReservation(TMemoryBudget* budget, std::uint64_t bytes, const std::function<bool()>& stopRequested,
                     const std::string& refusal);
  ~TMemoryReservation();

  std::uint64_t Bytes() const { return bytes_; }
  // Holds `bytes` from now on when they fit at once beside what the other
  // files hold (never waiting, so that no file waits while it holds a
  // share that another waits for); less always fits, and what is no longer
  // held is free for the others. False, holding what it held, when more do
  // not fit now.
  bool TryResize(std::uint64_t bytes);
  TMemoryReservation(const TMemoryReservation&) = delete;
  TMemoryReservation& operator=(const TMemoryReservation&) = delete;

 private:
  TMemoryBudget* budget_;
  std::uint64_t bytes_;
};

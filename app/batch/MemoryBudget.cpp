// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/MemoryBudget.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/batch/FileResult.h"

namespace {

// How often a waiting file looks for a stop request.
constexpr auto kStopCheckInterval = std::chrono::milliseconds(50);

// A limit file's number; none for "max", a missing file or anything else.
std::uint64_t LimitIn(const std::string& path) {
  std::ifstream file(path);
  std::string text;
  if (!(file >> text) || text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  try {
    return std::stoull(text);
  } catch (const std::exception&) {
    return 0;
  }
}

// `smallest` becomes `limit` when that is a limit (not 0) and smaller.
void TakeSmaller(std::uint64_t& smallest, std::uint64_t limit) {
  if (limit != 0 && (smallest == 0 || limit < smallest)) smallest = limit;
}

// The smallest limit in `file` of the group at `path` under `root` and of
// every group above it: each of them bounds the process. A container shows
// its own group as the root, where the path (the host's) is missing; the
// groups that are there count.
std::uint64_t SmallestLimitUpFrom(const std::string& root, std::string path, const std::string& file) {
  std::uint64_t smallest = 0;
  for (;;) {
    TakeSmaller(smallest, LimitIn(root + path + (path.ends_with('/') ? "" : "/") + file));
    if (path.empty() || path == "/") return smallest;
    path.erase(path.find_last_of('/') == 0 ? 1 : path.find_last_of('/'));
  }
}

}  // namespace

std::uint64_t ControlGroupLimit(const std::string& selfGroups, const TControlGroupRoots& roots) {
  std::uint64_t smallest = 0;
  // One line a hierarchy: "0::/user.slice/app.scope" (v2), or
  // "4:memory:/docker/ab12" (v1, the memory controller's).
  std::istringstream lines(selfGroups);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1), path = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      for (const std::string& root : roots.Unified) TakeSmaller(smallest, SmallestLimitUpFrom(root, path, "memory.max"));
    } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
      TakeSmaller(smallest, SmallestLimitUpFrom(roots.Memory, path, "memory.limit_in_bytes"));
    }
  }
  return smallest;
}


std::uint64_t DefaultMemoryBudget() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  std::uint64_t machine = pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
                                                    : std::uint64_t{4} << 30;
  std::ifstream groups("/proc/self/cgroup");
  const std::string selfGroups((std::istreambuf_iterator<char>(groups)), std::istreambuf_iterator<char>());
  if (const std::uint64_t limit = ControlGroupLimit(selfGroups); limit != 0) machine = std::min(machine, limit);
  return machine / 2;
}

std::uint64_t TMemoryBudget::Held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

TMemoryReservation::TMemoryReservation(TMemoryBudget* budget, std::uint64_t bytes,
                                       const std::function<bool()>& stopRequested, const std::string& refusal)
    : budget_(budget), bytes_(bytes) {
  if (budget_ == nullptr) return;
  // Tested before the wait, which could never end for such a request. A constructor that throws
  // runs no destructor, so nothing is given back that was not taken.
  if (bytes_ > budget_->total_) throw std::runtime_error(refusal);
  std::unique_lock lock(budget_->mutex_);
  while (budget_->held_ + bytes_ > budget_->total_) {
    budget_->released_.wait_for(lock, kStopCheckInterval);
    if (stopRequested()) throw EStopped();
  }
  budget_->held_ += bytes_;
}

bool TMemoryReservation::TryResize(std::uint64_t bytes) {
  if (budget_ == nullptr) return true;
  {
    std::lock_guard lock(budget_->mutex_);
    if (bytes > bytes_ && budget_->held_ - bytes_ + bytes > budget_->total_) return false;
    budget_->held_ = budget_->held_ - bytes_ + bytes;
    bytes_ = bytes;
  }
  budget_->released_.notify_all();
  return true;
}

TMemoryReservation::~TMemoryReservation() {
  if (budget_ == nullptr) return;
  {
    std::lock_guard lock(budget_->mutex_);
    budget_->held_ -= bytes_;
  }
  // Wakes all waiters, since they may need different amounts and a single one woken might still
  // not fit.
  budget_->released_.notify_all();
}

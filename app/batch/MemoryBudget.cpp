// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/MemoryBudget.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/batch/FileResult.h"

namespace {

// How often a waiting file looks for a stop request.
constexpr auto kStopCheckInterval = std::chrono::milliseconds(50);

// The control group's memory limit (cgroup v2); none when there is no
// limit or no such file.
std::uint64_t ControlGroupLimit() {
  std::ifstream file("/sys/fs/cgroup/memory.max");
  std::string text;
  if (!(file >> text) || text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  try {
    return std::stoull(text);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

std::uint64_t DefaultMemoryBudget() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  std::uint64_t machine = pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
                                                    : std::uint64_t{4} << 30;
  if (const std::uint64_t limit = ControlGroupLimit(); limit != 0) machine = std::min(machine, limit);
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
  if (bytes_ > budget_->total_) throw std::runtime_error(refusal);
  std::unique_lock lock(budget_->mutex_);
  while (budget_->held_ + bytes_ > budget_->total_) {
    budget_->released_.wait_for(lock, kStopCheckInterval);
    if (stopRequested()) throw EStopped();
  }
  budget_->held_ += bytes_;
}

TMemoryReservation::~TMemoryReservation() {
  if (budget_ == nullptr) return;
  {
    std::lock_guard lock(budget_->mutex_);
    budget_->held_ -= bytes_;
  }
  budget_->released_.notify_all();
}

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/FileWork.h"

#include <utility>

#include "app/batch/FileResult.h"

// Passes a job's requests on to the stop view, the batch's outputs and the memory budget, doing
// without outputs where there are none.
TFileWork::TFileWork(const TStopView& stop, TBatchOutputs* outputs, TMemoryBudget* memory,
                     std::function<void()> onStep)
    : stop_(&stop), outputs_(outputs), memory_(memory), onStep_(std::move(onStep)) {}

void TFileWork::Step() {
  ++steps_;
  if (onStep_) onStep_();
}

void TFileWork::ThrowIfStopRequested() const {
  if (StopRequested()) throw EStopped();
}

void TFileWork::Claim(const std::string& input, const std::string& output) {
  // The callback lets a wait inside the call notice a stop request.
  if (outputs_ != nullptr) outputs_->Claim(input, output, [this] { return StopRequested(); });
}

void TFileWork::AwaitTurn(const std::string& input, const std::string& output) {
  if (outputs_ != nullptr) outputs_->AwaitTurn(input, output, [this] { return StopRequested(); });
}

void TFileWork::Reserve(std::optional<TMemoryReservation>& held, std::uint64_t bytes, const std::string& refusal) {
  // emplace ends a reservation already in `held` before making the new one, so the job does not
  // wait for its own bytes.
  held.emplace(memory_, bytes, [this] { return StopRequested(); }, refusal);
}

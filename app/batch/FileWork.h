// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TFileWork: the small handle a file's job works with besides its order:
// a progress step, the stop requests, the claim of its output among the
// batch's names, and its share of the memory budget. The batch lends one to
// each file; a job on its own (a test, a benchmark) makes a bare one.
// TStopView: the stop requests, which the workers read from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/batch/BatchOutputs.h"
#include "app/batch/MemoryBudget.h"

// Whether the run is to stop, asked on any thread (the workers' included).
class TStopView {
 public:
  virtual ~TStopView() = default;
  // A stop is requested (headless mode: a stop signal came; the window:
  // it is closing).
  virtual bool StopRequested() const { return false; }
  // A descriptor that becomes readable once a stop is requested, so that a
  // wait for child processes ends at once; -1 when there is none.
  virtual int StopDescriptor() const { return -1; }
};

class TFileWork {
 public:
  // A job on its own: no stop, no other names, no budget; the steps are
  // only counted.
  TFileWork() = default;
  // `onStep` runs on the job's thread at every step; `outputs` is the
  // worker's view of the batch's names (OutputPlace's claims), `memory` the
  // budget the batch's files share.
  TFileWork(const TStopView& stop, TBatchOutputs* outputs, TMemoryBudget* memory, std::function<void()> onStep);

  // One of the file's progress steps (FileSteps.h) is done.
  void Step();
  int Steps() const { return steps_; }

  bool StopRequested() const { return stop_ != nullptr && stop_->StopRequested(); }
  int StopDescriptor() const { return stop_ != nullptr ? stop_->StopDescriptor() : -1; }
  // Throws EStopped when a stop is requested.
  void ThrowIfStopRequested() const;

  // Before anything is written: `input` is to write `output`
  // (TBatchOutputs::Claim; EOutputConflict when another file of the batch
  // has it). Nothing to claim on its own.
  void Claim(const std::string& input, const std::string& output);
  // As the work starts, before anything is reserved: waits for the files
  // before this one that write the same output, and throws EOutputConflict
  // where Claim would (TBatchOutputs::AwaitTurn). Both waits see a stop.
  void AwaitTurn(const std::string& input, const std::string& output);

  // Holds `bytes` of the budget in `held` until it is reset, waiting until
  // they fit beside the other files' (TMemoryReservation). `refusal` is the
  // message when they exceed the whole budget.
  void Reserve(std::optional<TMemoryReservation>& held, std::uint64_t bytes, const std::string& refusal);
  // The quality the job chose for the file (the file-size limit), which its
  // result carries (TFileResult::Quality); 0 until one is chosen.
  void NoteQuality(int quality) { quality_ = quality; }
  int ChosenQuality() const { return quality_; }
  // The whole budget; 0 on its own (nothing is held then).
  std::uint64_t MemoryTotal() const { return memory_ != nullptr ? memory_->Total() : 0; }

 private:
  const TStopView* stop_ = nullptr;
  TBatchOutputs* outputs_ = nullptr;
  TMemoryBudget* memory_ = nullptr;
  std::function<void()> onStep_;
  int steps_ = 0;
  int quality_ = 0;
};

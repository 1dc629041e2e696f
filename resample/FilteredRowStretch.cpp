// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resample/FilteredRowStretch.h"

#include <algorithm>
#include <cassert>

#include "resample/Passes.h"
#include "resample/StretchSetup.h"

FilteredRowStretch::FilteredRowStretch(TBitmap& target, FilterKernel kernel, float radius, StretchMemory& memory,
                                       StretchPath path, WeightNorm weights)
    : target_(target),
      kernel_(kernel),
      radius_(radius),
      weights_(weights),
      memory_(memory),
      vector_(UseVectorPasses(path)) {}

FilteredRowStretch::~FilteredRowStretch() { memory_.TrimAfterUse(); }

void FilteredRowStretch::Start(int width, int height, int lanes) {
  assert(width >= 1 && height >= 1 && lanes >= 1);
  width_ = width;
  height_ = height;
  workRows_ = 0;
  targetRows_ = 0;
  columns_ = rows_ = nullptr;
  rowsReady_ = false;
  if (Empty()) return;  // nothing to compute
  target_.SetPixelFormat(pf24bit);
  memory_.Work.SetPixelFormat(pf24bit);
  memory_.Work.SetSize(target_.Width(), height);
  if (vector_) {
    memory_.Scratch.resize(std::max(static_cast<std::size_t>(lanes), memory_.Scratch.size()));
    for (int lane = 0; lane < lanes; ++lane)
      memory_.Scratch[static_cast<std::size_t>(lane)].resize(HorizontalScratchFloats(width));
  }
  const AxisLists lists =
      ClaimLists(memory_.Lists, width, height, target_.Width(), target_.Height(), kernel_, radius_, weights_);
  columns_ = &lists.Columns;
  rows_ = &lists.Rows;
}

void FilteredRowStretch::PrepareLists(bool mayUseThread) {
  if (Empty()) return;
  BuildLists({*columns_, *rows_}, width_, height_, target_.Width(), target_.Height(), kernel_, radius_, weights_,
             mayUseThread);
  rowsReady_.store(true, std::memory_order_release);
}

void FilteredRowStretch::PrepareColumns() {
  if (Empty()) return;
  columns_->Prepare(width_, target_.Width(), kernel_, radius_, weights_);
  if (rows_ == columns_) rowsReady_.store(true, std::memory_order_release);
}

void FilteredRowStretch::PrepareRows() {
  // A square resize's one table is the columns' to build.
  if (Empty() || rows_ == columns_) return;
  rows_->Prepare(height_, target_.Height(), kernel_, radius_, weights_);
  rowsReady_.store(true, std::memory_order_release);
}

int FilteredRowStretch::FirstRowFor(int row) const {
  const ContributorList& list = (*rows_)[row];
  return list.Count == 0 ? height_ : list.Lowest;
}

int FilteredRowStretch::RowsNeededFor(int row) const {
  // A list without entries (Highest -1) waits for row 0 like the others.
  return std::max((*rows_)[row].Highest, 0) + 1;
}

void FilteredRowStretch::TakeHorizontal(const TRowBand& band, int first, int count, int lane) const {
  if (Empty()) return;
  assert(count >= 1 && first + count <= height_);
  // The band and the work rows it becomes, each seen from its first row.
  TBitmap& work = memory_.Work;
  const std::ptrdiff_t workStep = ViewOf<std::uint8_t>(work).Step;
  const InputPlane source{band.Row0, band.Stride, width_, count};
  const OutputPlane workOut{work.ScanLine(first), workStep, work.Width(), count};
  if (vector_) {
    HorizontalPassVector(source, workOut, *columns_, 0, count, memory_.Scratch[static_cast<std::size_t>(lane)].data());
  } else {
    HorizontalPassReference(source, workOut, *columns_, 0, count);
  }
}

void FilteredRowStretch::MakeTargetRows(int begin, int end) const {
  if (Empty() || begin >= end) return;
  const InputPlane workIn = ViewOf<const std::uint8_t>(memory_.Work);
  const OutputPlane target = ViewOf<std::uint8_t>(target_);
  if (vector_) {
    VerticalPassVector(workIn, target, *rows_, begin, end);
  } else {
    VerticalPassReferenceRows(workIn, target, *rows_, begin, end);
  }
}

void FilteredRowStretch::Take(const TRowBand& band, int first, int count) {
  if (Empty()) return;
  assert(first == workRows_);
  TakeHorizontal(band, first, count, 0);
  workRows_ = first + count;
  // The target rows whose work rows are all there now.
  int end = targetRows_;
  while (end < target_.Height() && RowsNeededFor(end) <= workRows_) ++end;
  MakeTargetRows(targetRows_, end);
  targetRows_ = end;
}

void FilteredRowStretch::StartLanes() {
  laneDone_ = false;
  lanes_[0] = {0, 0, -1, -1};
  lanes_[1] = {};
}

int FilteredRowStretch::FirstTargetFrom(int row) const {
  int target = 0;
  while (target < target_.Height() && FirstRowFor(target) < row) ++target;
  return target;
}

void FilteredRowStretch::TakeInLane(const TRowBand& band, int first, int count, int lane) {
  if (Empty()) return;
  Lane& progress = lanes_[lane];
  if (progress.firstWork < 0) progress.firstWork = progress.workEnd = first;
  assert(first == progress.workEnd);
  TakeHorizontal(band, first, count, lane);
  progress.workEnd = first + count;
  if (!rowsReady_.load(std::memory_order_acquire)) return;  // the vertical pass catches up later
  if (progress.firstTarget < 0) progress.firstTarget = progress.nextTarget = FirstTargetFrom(progress.firstWork);
  // The lane's next target rows that read its own work rows only.
  int end = progress.nextTarget;
  while (end < target_.Height() && RowsNeededFor(end) <= progress.workEnd && FirstRowFor(end) >= progress.firstWork)
    ++end;
  MakeTargetRows(progress.nextTarget, end);
  progress.nextTarget = end;
}

void FilteredRowStretch::FinishLanes() {
  laneDone_ = true;
  if (Empty()) return;
  for (Lane& lane : lanes_) {
    if (lane.firstTarget < 0) lane.firstTarget = lane.nextTarget = FirstTargetFrom(lane.firstWork);
  }
  // Between the lanes, and after the lower one where it stopped early.
  MakeTargetRows(lanes_[0].nextTarget, lanes_[1].firstTarget);
  MakeTargetRows(lanes_[1].nextTarget, target_.Height());
}

bool FilteredRowStretch::Done() const { return Empty() || laneDone_ || targetRows_ == target_.Height(); }

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resample/FilteredRowStretch.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "resample/Passes.h"
#include "resample/StretchSetup.h"

namespace {

// Work rows of light: their bytes as the floats they hold.
template <typename Float, typename Byte>
PlaneView<Float> AsLight(PlaneView<Byte> rows) {
  return {reinterpret_cast<Float*>(rows.Row0), rows.Step / static_cast<std::ptrdiff_t>(sizeof(float)), rows.Width,
          rows.Height, rows.FirstRow};
}

}  // namespace

FilteredRowStretch::FilteredRowStretch(TBitmap& target, FilterKernel kernel, float radius, StretchMemory& memory,
                                       StretchPath path, WeightNorm weights, StretchLight light)
    : target_(target),
      kernel_(kernel),
      radius_(radius),
      // Light is mixed with weights that add up to 1, whatever the choice
      // of weights for sRGB values: linear light has no earlier outputs to
      // make again.
      weights_(light != StretchLight::SrgbValues ? WeightNorm::DividedBySum : weights),
      memory_(memory),
      vector_(UseVectorPasses(path)),
      light_(light != StretchLight::SrgbValues),
      deep_(light == StretchLight::LinearFrom16Bits) {}

FilteredRowStretch::~FilteredRowStretch() { memory_.TrimAfterUse(); }

void FilteredRowStretch::Start(int sourceWidth, int sourceHeight, int lanes) {
  const TSourceWindow window = window_.value_or(TSourceWindow::Whole(sourceWidth, sourceHeight));
  assert(window.Width >= 1 && window.Height >= 1 && lanes >= 1 && window.X >= 0 && window.Y >= 0 &&
         window.X + window.Width <= sourceWidth && window.Y + window.Height <= sourceHeight);
  const int width = window.Width, height = window.Height;
  windowX_ = window.X;
  windowY_ = window.Y;
  sourceHeight_ = sourceHeight;
  width_ = width;
  height_ = height;
  targetRows_ = 0;
  columns_ = rows_ = nullptr;
  rowsReady_ = false;
  if (Empty()) return;  // nothing to compute
  target_.SetPixelFormat(pf24bit);
  memory_.LaneRows[0].Restart(target_.Width(), 0, WorkPixelBytes());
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

int FilteredRowStretch::NextNeededRow(int row) const {
  if (row < windowY_) return windowY_;
  return row < windowY_ + height_ ? row : sourceHeight_;
}

bool FilteredRowStretch::InWindow(TRowBand& band, int& first, int& count) const {
  const int begin = std::max(first, windowY_);
  const int end = std::min(first + count, windowY_ + height_);
  if (begin >= end) return false;
  band.Row0 = band.Row(begin - first) + SourcePixelBytes() * static_cast<std::ptrdiff_t>(windowX_);
  band.Rows = end - begin;
  first = begin - windowY_;
  count = end - begin;
  return true;
}

void FilteredRowStretch::RowsReady() {
  const int targetHeight = target_.Height();
  keepFrom_.assign(static_cast<std::size_t>(targetHeight) + 1, height_);
  for (int row = targetHeight - 1; row >= 0; --row)
    keepFrom_[static_cast<std::size_t>(row)] = std::min(FirstRowFor(row), KeepFrom(row + 1));
  readEndBefore_.assign(static_cast<std::size_t>(targetHeight) + 1, 0);
  for (int row = 0; row < targetHeight; ++row)
    readEndBefore_[static_cast<std::size_t>(row) + 1] = std::max(ReadEndBefore(row), RowsNeededFor(row));
  rowsReady_.store(true, std::memory_order_release);
}

void FilteredRowStretch::PrepareLists(bool mayUseThread) {
  if (Empty()) return;
  BuildLists({*columns_, *rows_}, width_, height_, target_.Width(), target_.Height(), kernel_, radius_, weights_,
             mayUseThread);
  TracePasses(vector_, light_, *columns_, width_, deep_);
  RowsReady();
}

void FilteredRowStretch::PrepareColumns() {
  if (Empty()) return;
  columns_->Prepare(width_, target_.Width(), kernel_, radius_, weights_);
  TracePasses(vector_, light_, *columns_, width_, deep_);
  if (rows_ == columns_) RowsReady();
}

void FilteredRowStretch::PrepareRows() {
  // A square resize's one table is the columns' to build.
  if (Empty() || rows_ == columns_) return;
  rows_->Prepare(height_, target_.Height(), kernel_, radius_, weights_);
  RowsReady();
}

int FilteredRowStretch::FirstRowFor(int row) const {
  const ContributorList& list = (*rows_)[row];
  return list.Count == 0 ? height_ : list.Lowest;
}

int FilteredRowStretch::RowsNeededFor(int row) const {
  // A list without entries (Highest -1) waits for row 0 like the others.
  return std::max((*rows_)[row].Highest, 0) + 1;
}

void FilteredRowStretch::TakeHorizontal(const TRowBand& band, int count, TWorkRows& rows, int keepFrom,
                                        int lane) const {
  assert(count >= 1 && rows.End() + count <= height_);
  const InputPlane source{band.Row0, band.Stride, width_, count};
  const OutputPlane workOut = rows.Append(count, keepFrom);
  float* const scratch = vector_ ? memory_.Scratch[static_cast<std::size_t>(lane)].data() : nullptr;
  if (deep_) {
    const DeepInputPlane samples{reinterpret_cast<const std::uint16_t*>(band.Row0),
                                 band.Stride / static_cast<std::ptrdiff_t>(sizeof(std::uint16_t)), width_, count};
    const LightOutputPlane lightOut = AsLight<float>(workOut);
    if (vector_) {
      HorizontalLightPassVector(samples, lightOut, *columns_, 0, count, scratch);
    } else {
      HorizontalLightPassReference(samples, lightOut, *columns_, 0, count);
    }
  } else if (light_) {
    const LightOutputPlane lightOut = AsLight<float>(workOut);
    if (vector_) {
      HorizontalLightPassVector(source, lightOut, *columns_, 0, count, scratch);
    } else {
      HorizontalLightPassReference(source, lightOut, *columns_, 0, count);
    }
  } else if (vector_) {
    HorizontalPassVector(source, workOut, *columns_, 0, count, scratch);
  } else {
    HorizontalPassReference(source, workOut, *columns_, 0, count);
  }
}

void FilteredRowStretch::MakeTargetRows(int begin, int end, const TWorkRows& rows) const {
  if (Empty() || begin >= end) return;
  const InputPlane workIn = rows.View();
  assert(workIn.FirstRow <= KeepFrom(begin) && RowsNeededFor(end - 1) <= rows.End());
  const OutputPlane target = ViewOf<std::uint8_t>(target_);
  if (light_) {
    const LightInputPlane lightIn = AsLight<const float>(workIn);
    if (vector_) {
      VerticalLightPassVector(lightIn, target, *rows_, begin, end);
    } else {
      VerticalLightPassReference(lightIn, target, *rows_, begin, end);
    }
  } else if (vector_) {
    VerticalPassVector(workIn, target, *rows_, begin, end);
  } else {
    VerticalPassReferenceRows(workIn, target, *rows_, begin, end);
  }
}

void FilteredRowStretch::Take(const TRowBand& sourceBand, int first, int count) {
  TRowBand band = sourceBand;
  if (Empty() || !InWindow(band, first, count)) return;
  TWorkRows& rows = memory_.LaneRows[0];
  assert(first == rows.End() && rowsReady_.load(std::memory_order_acquire));
  TakeHorizontal(band, count, rows, KeepFrom(targetRows_), 0);
  // The target rows whose work rows are all there now.
  int end = targetRows_;
  while (end < target_.Height() && RowsNeededFor(end) <= rows.End()) ++end;
  MakeTargetRows(targetRows_, end, rows);
  targetRows_ = end;
}

void FilteredRowStretch::StartLanes() {
  laneDone_ = false;
  lanes_[0] = {0, 0, -1, -1, false};
  lanes_[1] = {};
}

// Gives the target's height when every list reads above `row`, so the lane then makes no target
// rows.
int FilteredRowStretch::FirstTargetFrom(int row) const {
  int target = 0;
  while (target < target_.Height() && FirstRowFor(target) < row) ++target;
  return target;
}

int FilteredRowStretch::SeamEnd(const Lane& lower) const {
  // The target rows where the stripes meet come before the lower lane's
  // first one, and read its rows up to the furthest that one of them reads.
  return std::max(lower.firstWork, ReadEndBefore(lower.firstTarget));
}

void FilteredRowStretch::KeepSeamRows(Lane& lower) {
  const int seamEnd = SeamEnd(lower);
  if (seamEnd > lower.workEnd) return;  // not all there yet
  memory_.SeamRows.Restart(target_.Width(), lower.firstWork, WorkPixelBytes());
  memory_.SeamRows.AppendCopy(memory_.LaneRows[1], lower.firstWork, seamEnd);
  lower.seamKept = true;
}

void FilteredRowStretch::TakeInLane(const TRowBand& sourceBand, int first, int count, int lane) {
  TRowBand band = sourceBand;
  if (Empty() || !InWindow(band, first, count)) return;
  Lane& progress = lanes_[lane];
  TWorkRows& rows = memory_.LaneRows[lane];
  if (progress.firstWork < 0) {
    progress.firstWork = progress.workEnd = first;
    rows.Restart(target_.Width(), first, WorkPixelBytes());
  }
  assert(first == progress.workEnd);
  // Every row stays until the rows' lists tell which are read, and the
  // lower lane's first ones until they are kept apart for the seam.
  const bool dropRows = progress.firstTarget >= 0 && (lane == 0 || progress.seamKept);
  TakeHorizontal(band, count, rows, dropRows ? KeepFrom(progress.nextTarget) : rows.Begin(), lane);
  progress.workEnd = first + count;
  if (!rowsReady_.load(std::memory_order_acquire)) return;  // the vertical pass catches up later
  if (progress.firstTarget < 0) progress.firstTarget = progress.nextTarget = FirstTargetFrom(progress.firstWork);
  // The lane's next target rows that read its own work rows only.
  int end = progress.nextTarget;
  while (end < target_.Height() && RowsNeededFor(end) <= progress.workEnd && FirstRowFor(end) >= progress.firstWork)
    ++end;
  MakeTargetRows(progress.nextTarget, end, rows);
  progress.nextTarget = end;
  if (lane == 1 && !progress.seamKept) KeepSeamRows(progress);
}

void FilteredRowStretch::FinishLanes() {
  laneDone_ = true;
  if (Empty()) return;
  Lane& upper = lanes_[0];
  Lane& lower = lanes_[1];
  TWorkRows& upperRows = memory_.LaneRows[0];
  if (lower.firstWork < 0) {
    // The upper lane had every row.
    if (upper.firstTarget < 0) upper.nextTarget = 0;
    MakeTargetRows(upper.nextTarget, target_.Height(), upperRows);
    return;
  }
  for (Lane& lane : lanes_) {
    if (lane.firstTarget < 0) lane.firstTarget = lane.nextTarget = FirstTargetFrom(lane.firstWork);
  }
  // Between the lanes: the upper lane's rows, then the lower lane's first
  // ones, which it kept apart or, if it never let any go, still holds.
  const int seamTargets = upper.nextTarget;
  const int seamTargetsEnd = lower.firstTarget;
  if (seamTargets < seamTargetsEnd) {
    // The lower lane's rows go on right after the upper lane's.
    if (upperRows.End() != lower.firstWork) throw std::logic_error("the stripes' rows do not meet");
    const TWorkRows& lowerFirst = lower.seamKept ? memory_.SeamRows : memory_.LaneRows[1];
    upperRows.AppendCopy(lowerFirst, lower.firstWork, SeamEnd(lower));
    MakeTargetRows(seamTargets, seamTargetsEnd, upperRows);
  }
  // After the lower one where it stopped early.
  MakeTargetRows(lower.nextTarget, target_.Height(), memory_.LaneRows[1]);
}

bool FilteredRowStretch::Done() const { return Empty() || laneDone_ || targetRows_ == target_.Height(); }

#include "resample/FilteredRowStretch.h"

#include <algorithm>
#include <cassert>

#include "resample/Passes.h"
#include "resample/StretchSetup.h"

FilteredRowStretch::FilteredRowStretch(TBitmap& target, FilterKernel kernel, float radius, StretchMemory& memory,
                                       StretchPath path)
    : target_(target), kernel_(kernel), radius_(radius), memory_(memory), vector_(UseVectorPasses(path)) {}

FilteredRowStretch::~FilteredRowStretch() { memory_.TrimAfterUse(); }

void FilteredRowStretch::Start(int width, int height) {
  assert(width >= 1 && height >= 1);
  width_ = width;
  height_ = height;
  workRows_ = 0;
  targetRows_ = 0;
  if (target_.Width() < 1 || target_.Height() < 1) return;  // nothing to compute
  target_.SetPixelFormat(pf24bit);
  memory_.Work.SetPixelFormat(pf24bit);
  memory_.Work.SetSize(target_.Width(), height);
  if (vector_) {
    memory_.Scratch.resize(std::max<std::size_t>(1, memory_.Scratch.size()));
    memory_.Scratch[0].resize(HorizontalScratchFloats(width));
  }
}

void FilteredRowStretch::PrepareLists(bool mayUseThread) {
  if (target_.Width() < 1 || target_.Height() < 1) return;
  const AxisLists lists = ::PrepareLists(memory_.Lists, width_, height_, target_.Width(), target_.Height(), kernel_,
                                         radius_, mayUseThread);
  columns_ = &lists.Columns;
  rows_ = &lists.Rows;
}

int FilteredRowStretch::RowsNeededFor(int row) const {
  const ContributorList& list = (*rows_)[row];
  int last = 0;
  for (int e = 0; e < list.Count; ++e) last = std::max(last, list.Entries[e].SourceIndex);
  return last + 1;
}

void FilteredRowStretch::Take(const TRowBand& band, int first, int count) {
  if (columns_ == nullptr) return;  // an empty target
  assert(first == workRows_ && count >= 1 && first + count <= height_);
  // The band and the work rows it becomes, each seen from its first row.
  TBitmap& work = memory_.Work;
  const std::ptrdiff_t workStep = ViewOf<std::uint8_t>(work).Step;
  const InputPlane source{band.Row0, band.Stride, width_, count};
  const OutputPlane workOut{work.ScanLine(first), workStep, work.Width(), count};
  if (vector_) {
    HorizontalPassVector(source, workOut, *columns_, 0, count, memory_.Scratch[0].data());
  } else {
    HorizontalPassReference(source, workOut, *columns_, 0, count);
  }
  workRows_ = first + count;

  // The target rows whose work rows are all there now.
  int end = targetRows_;
  while (end < target_.Height() && RowsNeededFor(end) <= workRows_) ++end;
  if (end == targetRows_) return;
  const InputPlane workIn = ViewOf<const std::uint8_t>(work);
  const OutputPlane target = ViewOf<std::uint8_t>(target_);
  if (vector_) {
    VerticalPassVector(workIn, target, *rows_, targetRows_, end);
  } else {
    VerticalPassReferenceRows(workIn, target, *rows_, targetRows_, end);
  }
  targetRows_ = end;
}

bool FilteredRowStretch::Done() const {
  return columns_ == nullptr ? target_.Width() < 1 || target_.Height() < 1 : targetRows_ == target_.Height();
}

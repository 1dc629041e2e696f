// FilteredRowStretch: the filtered stretch for a source that arrives a band
// of rows at a time, top to bottom, while it is being decoded.
//
// Each band goes through the horizontal pass into the work rows at once, and
// each target row goes through the vertical pass as soon as every work row
// its list reads is there, so the source never has to exist whole. The
// passes, lists and arithmetic are those of FilteredStretch, and so are the
// target's bytes.
#pragma once

#include "image/Bitmap.h"
#include "image/RowReceiver.h"
#include "resample/FilterKernel.h"
#include "resample/FilteredStretch.h"
#include "resample/StretchMemory.h"

class FilteredRowStretch {
 public:
  // `target` has its size already and must outlive the object, as must
  // `memory`, whose work bitmap, lists and scratch the object uses.
  FilteredRowStretch(TBitmap& target, FilterKernel kernel, float radius, StretchMemory& memory,
                     StretchPath path = StretchPath::Automatic);
  ~FilteredRowStretch();
  FilteredRowStretch(const FilteredRowStretch&) = delete;
  FilteredRowStretch& operator=(const FilteredRowStretch&) = delete;

  // The source's size (both at least 1): sizes the work rows and makes the
  // target 24-bit.
  void Start(int width, int height);
  // Builds the contributor lists, the costly part of getting ready: on the
  // thread that will take the rows, so that the decoding goes on meanwhile.
  // `mayUseThread`: the rows' lists may be built on a second thread.
  void PrepareLists(bool mayUseThread);
  // Source rows first .. first + count - 1, in the band's rows 0 .. count - 1:
  // through the horizontal pass, then every target row that can be made.
  // Rows come in order, each once.
  void Take(const TRowBand& band, int first, int count);
  // True once every target row is written (after the source's last row).
  bool Done() const;

 private:
  // One past the last work row that target row `row` reads.
  int RowsNeededFor(int row) const;

  TBitmap& target_;
  FilterKernel kernel_;
  float radius_;
  StretchMemory& memory_;
  bool vector_;
  int width_ = 0;
  int height_ = 0;
  const ContributorTable* columns_ = nullptr;
  const ContributorTable* rows_ = nullptr;
  int workRows_ = 0;   // work rows made so far: 0 .. workRows_ - 1
  int targetRows_ = 0; // target rows written so far
};

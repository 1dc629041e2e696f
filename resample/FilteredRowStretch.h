// FilteredRowStretch: the filtered stretch for a source that arrives a band
// of rows at a time while it is being decoded.
//
// Each band goes through the horizontal pass into the work rows at once;
// target rows go through the vertical pass as soon as every work row their
// list reads is there (Take, for rows that come in order), or once all work
// rows are made (MakeTargetRows, for stripes of the picture decoded on two
// threads at once). So the source never has to exist whole. The passes,
// lists and arithmetic are those of FilteredStretch, and so are the target's
// bytes.
#pragma once

#include "image/Bitmap.h"
#include "image/RowReceiver.h"
#include "resample/Contributors.h"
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

  // The source's size (both at least 1): sizes the work rows, makes the
  // target 24-bit and picks the lists' tables. `lanes`: threads that will
  // run the horizontal pass at the same time, each with a lane of its own.
  void Start(int width, int height, int lanes = 1);
  // Builds the contributor lists, the costly part of getting ready: on the
  // thread that will take the rows, so that the decoding goes on meanwhile.
  // `mayUseThread`: the rows' lists may be built on a second thread.
  void PrepareLists(bool mayUseThread);
  // The same for one axis; the two may run on two threads at once.
  void PrepareColumns();
  void PrepareRows();

  // Source rows first .. first + count - 1, in the band's rows 0 .. count - 1,
  // which come in order, each once: through the horizontal pass, then every
  // target row that can be made.
  void Take(const TRowBand& band, int first, int count);
  // The horizontal pass alone, in lane `lane`; calls for different rows and
  // lanes may run at the same time once the columns' lists are built.
  void TakeHorizontal(const TRowBand& band, int first, int count, int lane) const;
  // Target rows begin .. end - 1 through the vertical pass, once every work
  // row they read is made; calls for different rows may run at once.
  void MakeTargetRows(int begin, int end) const;
  // True once every target row is written by Take.
  bool Done() const;

 private:
  bool Empty() const { return target_.Width() < 1 || target_.Height() < 1; }
  // One past the last work row that target row `row` reads.
  int RowsNeededFor(int row) const;

  TBitmap& target_;
  FilterKernel kernel_;
  float radius_;
  StretchMemory& memory_;
  bool vector_;
  int width_ = 0;
  int height_ = 0;
  ContributorTable* columns_ = nullptr;
  ContributorTable* rows_ = nullptr;
  int workRows_ = 0;    // work rows made so far by Take: 0 .. workRows_ - 1
  int targetRows_ = 0;  // target rows written so far by Take
};

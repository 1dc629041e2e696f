// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// FilteredRowStretch: the filtered stretch for a source that arrives a band
// of rows at a time while it is being decoded.
//
// Each band goes through the horizontal pass into the work rows at once;
// target rows go through the vertical pass as soon as every work row their
// list reads is there: for rows that come in order (Take), or for two
// stripes of the picture decoded on two threads at once (the lanes). So the
// source never has to exist whole, and the work rows only as far as target
// rows still to be made read them (TWorkRows). The passes,
// lists and arithmetic are those of FilteredStretch, and so are the target's
// bytes; or, in linear light, those of LightPasses.h, the work rows holding
// light as floats and the lists' weights always divided by their sum. A
// source of 16-bit samples (StretchLight::LinearFrom16Bits) comes in bands
// whose Row0 and Stride are those of its samples in bytes.
#pragma once

#include <atomic>
#include <optional>
#include <vector>

#include "image/Bitmap.h"
#include "image/RowReceiver.h"
#include "image/SourceWindow.h"
#include "resample/Contributors.h"
#include "resample/FilterKernel.h"
#include "resample/FilteredStretch.h"
#include "resample/LightPasses.h"
#include "resample/StretchMemory.h"

class FilteredRowStretch {
 public:
  // `target` has its size already and must outlive the object, as must
  // `memory`, whose work bitmap, lists and scratch the object uses.
  FilteredRowStretch(TBitmap& target, FilterKernel kernel, float radius, StretchMemory& memory,
                     StretchPath path = StretchPath::Automatic, WeightNorm weights = WeightNorm::DividedBySum,
                     StretchLight light = StretchLight::SrgbValues);
  ~FilteredRowStretch();
  FilteredRowStretch(const FilteredRowStretch&) = delete;
  FilteredRowStretch& operator=(const FilteredRowStretch&) = delete;

  // Before Start: only this window of the source is resized, as if it were
  // the whole source ("Fill box"). The rows' and the columns' lists are
  // those of the window's size; a band's columns are read from the
  // window's first on, and rows outside it are passed over (NextNeededRow)
  // and, where they come all the same, left alone. None: the whole source.
  void CropSource(const TSourceWindow& window) { window_ = window; }
  // The source's size (both at least 1): sizes the work rows, makes the
  // target 24-bit and picks the lists' tables. `lanes`: threads that will
  // run the horizontal pass at the same time, each with a lane of its own.
  void Start(int width, int height, int lanes = 1);
  // The first source row at or below `row` that the window holds; the
  // source's height when none does.
  int NextNeededRow(int row) const;
  // Builds the contributor lists, the costly part of getting ready: on the
  // thread that will take the rows, so that the decoding goes on meanwhile.
  // `mayUseThread`: the rows' lists may be built on a second thread.
  void PrepareLists(bool mayUseThread);
  // The same for one axis; the two may run on two threads at once.
  void PrepareColumns();
  void PrepareRows();

  // Source rows first .. first + count - 1, in the band's rows 0 .. count - 1,
  // which come in order, each once (or, outside the window, not at all):
  // through the horizontal pass, then every target row that can be made.
  void Take(const TRowBand& band, int first, int count);
  // For a source decoded in two stripes at once: lane 0 takes the upper
  // stripe's rows from row 0, lane 1 the lower's from the row of its first
  // band (the split), each in order and on a thread of its own, once the
  // columns' lists are built. Each lane makes the target rows that read its
  // own work rows only, as soon as they and the rows' lists are there;
  // FinishLanes, after both lanes, makes the rest.
  void StartLanes();
  void TakeInLane(const TRowBand& band, int first, int count, int lane);
  void FinishLanes();
  // True once every target row is written (by Take, or by the lanes).
  bool Done() const;

 private:
  // What one lane has done: work rows firstWork .. workEnd - 1 (firstWork
  // -1 until its first band), target rows firstTarget .. nextTarget - 1
  // (firstTarget -1 until the rows' lists tell it). `seamKept`: the lower
  // lane has put its first rows, those that the target rows where the
  // stripes meet read, into the memory's SeamRows.
  struct Lane {
    int firstWork = -1;
    int workEnd = -1;
    int firstTarget = -1;
    int nextTarget = -1;
    bool seamKept = false;
  };
  // The first target row that reads no work row above `row`.
  int FirstTargetFrom(int row) const;

  bool Empty() const { return target_.Width() < 1 || target_.Height() < 1; }
  // Bytes of a work pixel: three values or three floats of light.
  int WorkPixelBytes() const { return light_ ? 3 * static_cast<int>(sizeof(float)) : 3; }
  // Bytes of a source pixel: three bytes or three 16-bit samples.
  int SourcePixelBytes() const { return deep_ ? 3 * static_cast<int>(sizeof(std::uint16_t)) : 3; }
  // The first and one past the last work row that target row `row` reads.
  int FirstRowFor(int row) const;
  int RowsNeededFor(int row) const;
  // Once the rows' lists are built, on the thread that built them: what the
  // work rows keep, then rowsReady_.
  void RowsReady();
  // The first work row that target rows from `row` on read: the rows above
  // it can go.
  int KeepFrom(int row) const { return keepFrom_[static_cast<std::size_t>(row)]; }
  // One past the furthest work row that target rows above `row` read.
  int ReadEndBefore(int row) const { return readEndBefore_[static_cast<std::size_t>(row)]; }
  // The horizontal pass alone, into `rows` after the rows they hold, with
  // the scratch of lane `lane`; the rows from `keepFrom` on stay.
  void TakeHorizontal(const TRowBand& band, int count, TWorkRows& rows, int keepFrom, int lane) const;
  // Target rows begin .. end - 1 through the vertical pass, from `rows`.
  void MakeTargetRows(int begin, int end, const TWorkRows& rows) const;
  // One past the last of the lower lane's rows that the target rows where
  // the stripes meet read.
  int SeamEnd(const Lane& lower) const;
  // The lower lane's first rows that the target rows where the stripes
  // meet read, kept apart once they are there, so its rows can move on.
  void KeepSeamRows(Lane& lower);

  // The part of `band`'s rows first .. first + count - 1 inside the window,
  // its first row renumbered from the window's top (`first`) and its first
  // column the window's; false when no row of it is inside.
  bool InWindow(TRowBand& band, int& first, int& count) const;

  TBitmap& target_;
  std::optional<TSourceWindow> window_;
  // Where the window lies in the source: its first column and row, and the
  // source's height.
  int windowX_ = 0;
  int windowY_ = 0;
  int sourceHeight_ = 0;
  FilterKernel kernel_;
  float radius_;
  WeightNorm weights_;
  StretchMemory& memory_;
  bool vector_;
  bool light_;
  bool deep_;  // the source's bands hold 16-bit samples
  // The window's size: the source as the passes see it.
  int width_ = 0;
  int height_ = 0;
  ContributorTable* columns_ = nullptr;
  ContributorTable* rows_ = nullptr;
  int targetRows_ = 0;  // target rows written so far by Take
  // KeepFrom for every target row, and one past the last: each entry the
  // least FirstRowFor from that row on.
  std::vector<int> keepFrom_;
  // ReadEndBefore for every target row and one past the last.
  std::vector<int> readEndBefore_;
  Lane lanes_[2];
  bool laneDone_ = false;  // FinishLanes ran
  // The rows' lists are built: set by the thread that built them, read by
  // the other lane's.
  std::atomic<bool> rowsReady_{false};
};

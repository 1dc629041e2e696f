// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The driver of the filtered stretch: checks, formats, contributor lists and
// the two passes, spread over threads where that pays.
#include "resample/FilteredStretch.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "image/Errors.h"
#include "resample/Contributors.h"
#include "resample/Passes.h"
#include "resample/StretchMemory.h"
#include "resample/StretchSetup.h"
#include "messages/Messages.h"
#include "threads/Cores.h"
#include "threads/ThreadGroup.h"
#include "trace/Trace.h"

namespace {

// Below this many pixel-entries (pixels times list entries) a pass runs on the
// caller's thread alone: starting a thread costs more than it saves.
constexpr long long kMinWorkPerThread = 1LL << 20;

long long TotalEntries(const ContributorTable& lists) {
  long long total = 0;
  for (int i = 0; i < lists.Size(); ++i) total += lists[i].Count;
  return total;
}

int ThreadsFor(const StretchOptions& options, long long work) {
  if (options.Threads > 0) return options.Threads;
  return static_cast<int>(std::clamp<long long>(work / kMinWorkPerThread, 1, UsableCores()));
}

// Runs part(begin, end, index) over [0, count) cut into `threads` ranges whose
// boundaries are multiples of `grain`; the caller's thread takes the first.
// The parts write disjoint bytes and do not throw.
template <typename Part>
void RunSplit(int count, int threads, int grain, Part part) {
  const int chunks = (count + grain - 1) / grain;
  threads = std::max(1, std::min(threads, chunks));
  auto bound = [&](int t) { return std::min(count, static_cast<int>(1LL * chunks * t / threads) * grain); };
  TThreadGroup helpers;
  for (int t = 1; t < threads; ++t) {
    const int begin = bound(t), end = bound(t + 1);
    if (!helpers.Start([&part, begin, end, t] { part(begin, end, t); }))
      part(begin, end, t);  // no thread to be had: do it here
  }
  part(bound(0), bound(1), 0);
  helpers.Join();
}

}  // namespace

bool VectorStretchAvailable() { return VectorPassesAvailable(); }

void FilteredStretch(TBitmap& source, TBitmap& target, FilterKernel kernel, float radius) {
  FilteredStretch(source, target, kernel, radius, StretchOptions{});
}

void FilteredStretch(TBitmap& source, TBitmap& target, FilterKernel kernel, float radius,
                     const StretchOptions& options) {
  StretchMemory memory;
  FilteredStretch(source, target, kernel, radius, memory, options);
}

void FilteredStretch(TBitmap& source, TBitmap& target, FilterKernel kernel, float radius, StretchMemory& memory,
                     const StretchOptions& options) {
  const int targetWidth = target.Width();
  const int targetHeight = target.Height();
  const int width = source.Width();
  const int height = source.Height();
  if (width < 1 || height < 1) throw EInvalidGraphicOperation(Message(MessageId::SourceBitmapTooSmall));
  // No target pixel to compute; the resample job never asks for this.
  if (targetWidth < 1 || targetHeight < 1) return;
  const bool vector = UseVectorPasses(options.Path);

  // Keep the memory for the next call unless this picture made it unusually
  // large; on every path, also when an error ends the call.
  struct TrimOnExit {
    StretchMemory& memory;
    ~TrimOnExit() { memory.TrimAfterUse(); }
  } trim{memory};
  TBitmap& work = memory.Work;
  work.SetPixelFormat(pf24bit);
  work.SetSize(targetWidth, height);
  source.SetPixelFormat(pf24bit);
  target.SetPixelFormat(pf24bit);

  const InputPlane sourceIn = ViewOf<const std::uint8_t>(source);
  const OutputPlane workOut = ViewOf<std::uint8_t>(work);
  const InputPlane workIn = ViewOf<const std::uint8_t>(work);
  const OutputPlane targetOut = ViewOf<std::uint8_t>(target);
  const AxisLists lists =
      PrepareLists(memory.Lists, width, height, targetWidth, targetHeight, kernel, radius, options.Weights,
                   options.Threads != 1);
  const ContributorTable& columns = lists.Columns;
  const ContributorTable& rows = lists.Rows;
  TracePasses(vector, false, columns, width);

  // Horizontal pass: every source row into the work bitmap. Rows go to the
  // threads in whole groups of the vector pass.
  int threads = ThreadsFor(options, TotalEntries(columns) * height);
  if (vector) {
    std::vector<ScratchFloats>& scratch = memory.Scratch;
    scratch.resize(std::max<std::size_t>(static_cast<std::size_t>(threads), scratch.size()));
    for (int t = 0; t < threads; ++t) scratch[static_cast<std::size_t>(t)].resize(HorizontalScratchFloats(width));
    RunSplit(height, threads, kHorizontalGroupRows, [&](int begin, int end, int t) {
      HorizontalPassVector(sourceIn, workOut, columns, begin, end, scratch[static_cast<std::size_t>(t)].data());
    });
  } else {
    RunSplit(height, threads, 1, [&](int begin, int end, int) {
      HorizontalPassReference(sourceIn, workOut, columns, begin, end);
    });
  }

  // Vertical pass: the work bitmap's columns into the target, by target rows
  // (vector) or target columns (reference).
  const int horizontalThreads = threads;
  threads = ThreadsFor(options, TotalEntries(rows) * targetWidth);
  Trace("threads", "whole picture: horizontal pass on ", horizontalThreads, ", vertical pass on ", threads);
  if (vector) {
    RunSplit(targetHeight, threads, 1, [&](int begin, int end, int) {
      VerticalPassVector(workIn, targetOut, rows, begin, end);
    });
  } else {
    RunSplit(targetWidth, threads, 1, [&](int begin, int end, int) {
      VerticalPassReference(workIn, targetOut, rows, begin, end);
    });
  }
}

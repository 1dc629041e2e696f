// The driver of the filtered stretch: checks, formats, contributor lists and
// the two passes, spread over threads where that pays.
#include "resample/FilteredStretch.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <stdexcept>
#include <thread>
#include <vector>

#include "image/Errors.h"
#include "resample/Contributors.h"
#include "resample/Passes.h"

namespace {

// Below this many kernel evaluations both axes' lists are built on the
// caller's thread.
constexpr long long MinEvaluationsForThread = 2000;

// Below this many pixel-entries (pixels times list entries) a pass runs on the
// caller's thread alone: starting a thread costs more than it saves.
constexpr long long MinWorkPerThread = 1LL << 20;

// A work bitmap larger than this is given back after the call instead of
// being kept for the next one.
constexpr std::size_t KeepWorkBytes = std::size_t{64} << 20;

// Memory that one call needs and the next call can use again: a batch resizes
// photo after photo of similar size, and fresh memory costs more to touch
// than the work done in it. Each calling thread has its own.
struct StretchMemory {
  TBitmap Work;
  ContributorTable Columns;  // horizontal pass: one list per target column
  ContributorTable Rows;     // vertical pass: one list per target row
  std::vector<std::vector<float>> Scratch;  // one per pass thread
};

StretchMemory& ThisThreadMemory() {
  thread_local StretchMemory memory;
  return memory;
}

template <typename Byte, typename Bitmap>
PlaneView<Byte> ViewOf(Bitmap& bitmap) {
  // A bitmap of one row has no row 1 and needs no step: every list of its
  // axis reads row 0.
  const std::ptrdiff_t step = bitmap.Height() > 1 ? bitmap.ScanLine(1) - bitmap.ScanLine(0) : 0;
  return {bitmap.ScanLine(0), step, bitmap.Width(), bitmap.Height()};
}

long long TotalEntries(const ContributorTable& lists) {
  long long total = 0;
  for (int i = 0; i < lists.Size(); ++i) total += lists[i].Count;
  return total;
}

int ThreadsFor(const StretchOptions& options, long long work) {
  if (options.Threads > 0) return options.Threads;
  const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  return static_cast<int>(std::clamp<long long>(work / MinWorkPerThread, 1, cores));
}

// Runs part(begin, end, index) over [0, count) cut into `threads` ranges whose
// boundaries are multiples of `grain`; the caller's thread takes the first.
// The parts write disjoint bytes and do not throw.
template <typename Part>
void RunSplit(int count, int threads, int grain, Part part) {
  const int chunks = (count + grain - 1) / grain;
  threads = std::max(1, std::min(threads, chunks));
  auto bound = [&](int t) { return std::min(count, static_cast<int>(1LL * chunks * t / threads) * grain); };
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(part, bound(t), bound(t + 1), t);
    } catch (const std::system_error&) {
      part(bound(t), bound(t + 1), t);  // no thread to be had: do it here
    }
  }
  part(bound(0), bound(1), 0);
  for (std::thread& helper : helpers) helper.join();
}

// Builds the lists of both axes, the rows' on a second thread when both need
// building and there is enough of it: the kernels are the costly part.
void PrepareLists(StretchMemory& memory, int width, int height, int targetWidth, int targetHeight,
                  FilterKernel kernel, float radius, bool mayUseThread) {
  auto prepareRows = [&] { memory.Rows.Prepare(height, targetHeight, kernel, radius); };
  const bool both = !memory.Columns.Holds(width, targetWidth, kernel, radius) &&
                    !memory.Rows.Holds(height, targetHeight, kernel, radius);
  const long long evaluations = (static_cast<long long>(targetWidth) + targetHeight) * (2 * radius + 1) *
                                std::max(1.0f, std::max(static_cast<float>(width) / targetWidth,
                                                        static_cast<float>(height) / targetHeight));
  std::thread helper;
  std::exception_ptr failure;
  if (mayUseThread && both && evaluations >= MinEvaluationsForThread) {
    try {
      helper = std::thread([&] {
        try {
          prepareRows();
        } catch (...) {
          failure = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // no thread to be had: build them here below
    }
  }
  try {
    memory.Columns.Prepare(width, targetWidth, kernel, radius);
  } catch (...) {
    if (helper.joinable()) helper.join();
    throw;
  }
  if (helper.joinable()) {
    helper.join();
    if (failure) std::rethrow_exception(failure);
  } else {
    prepareRows();
  }
}

}  // namespace

bool VectorStretchAvailable() { return VectorPassesAvailable(); }

void FilteredStretch(TBitmap& Source, TBitmap& Target, FilterKernel Kernel, float Radius) {
  FilteredStretch(Source, Target, Kernel, Radius, StretchOptions{});
}

void FilteredStretch(TBitmap& Source, TBitmap& Target, FilterKernel Kernel, float Radius,
                     const StretchOptions& Options) {
  const int targetWidth = Target.Width();
  const int targetHeight = Target.Height();
  const int width = Source.Width();
  const int height = Source.Height();
  if (width < 1 || height < 1) throw EInvalidGraphicOperation("Source bitmap too small");
  // No target pixel to compute; the resample job never asks for this.
  if (targetWidth < 1 || targetHeight < 1) return;

  bool vector = false;
  switch (Options.Path) {
    case StretchPath::Automatic: vector = VectorPassesAvailable(); break;
    case StretchPath::Reference: vector = false; break;
    case StretchPath::Vector:
      if (!VectorPassesAvailable()) throw std::logic_error("vector passes requested on a processor without AVX2/FMA");
      vector = true;
      break;
  }

  StretchMemory& memory = ThisThreadMemory();
  TBitmap& work = memory.Work;
  // Keep the memory for the next call unless this picture made it unusually
  // large; on every path, also when an error ends the call.
  struct TrimOnExit {
    StretchMemory& memory;
    ~TrimOnExit() {
      const TBitmap& work = memory.Work;
      if (static_cast<std::size_t>(work.Stride()) * static_cast<std::size_t>(work.Height()) > KeepWorkBytes) {
        memory.Work = TBitmap();
        memory.Columns.Release();
        memory.Rows.Release();
        memory.Scratch.clear();
      }
    }
  } trim{memory};
  work.SetPixelFormat(pf24bit);
  work.SetSize(targetWidth, height);
  Source.SetPixelFormat(pf24bit);
  Target.SetPixelFormat(pf24bit);

  const InputPlane source = ViewOf<const std::uint8_t>(Source);
  const OutputPlane workOut = ViewOf<std::uint8_t>(work);
  const InputPlane workIn = ViewOf<const std::uint8_t>(work);
  const OutputPlane target = ViewOf<std::uint8_t>(Target);
  PrepareLists(memory, width, height, targetWidth, targetHeight, Kernel, Radius, Options.Threads != 1);
  const ContributorTable& columns = memory.Columns;
  const ContributorTable& rows = memory.Rows;

  // Horizontal pass: every source row into the work bitmap. Rows go to the
  // threads in groups of eight, the unit of the vector pass.
  int threads = ThreadsFor(Options, TotalEntries(columns) * height);
  if (vector) {
    memory.Scratch.resize(static_cast<std::size_t>(std::max<int>(threads, memory.Scratch.size())));
    for (int t = 0; t < threads; ++t) memory.Scratch[t].resize(HorizontalScratchFloats(width));
    RunSplit(height, threads, 8, [&](int begin, int end, int t) {
      HorizontalPassVector(source, workOut, columns, begin, end, memory.Scratch[t].data());
    });
  } else {
    RunSplit(height, threads, 1, [&](int begin, int end, int) {
      HorizontalPassReference(source, workOut, columns, begin, end);
    });
  }

  // Vertical pass: the work bitmap's columns into the target, by target rows
  // (vector) or target columns (reference).
  threads = ThreadsFor(Options, TotalEntries(rows) * targetWidth);
  if (vector) {
    RunSplit(targetHeight, threads, 1, [&](int begin, int end, int) {
      VerticalPassVector(workIn, target, rows, begin, end);
    });
  } else {
    RunSplit(targetWidth, threads, 1, [&](int begin, int end, int) {
      VerticalPassReference(workIn, target, rows, begin, end);
    });
  }
}

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Three ways through: two stripes decoded at once (files of one scan, two
// threads), the decoder and the filtered stretch on a thread each (other
// files), or everything on the caller's thread.
#include "stream/DecodeAndResize.h"

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "resample/FilteredRowStretch.h"
#include "stream/StripePlan.h"
#include "stream/TwoStripes.h"
#include "stretch/NearestRowStretch.h"
#include "trace/Trace.h"

namespace {

// A resize as the pipeline's consumer: it sizes the target and starts the
// resize once the picture's size is known, then takes the rows in order.
template <typename Stretch>
class Consumer final : public RowConsumer {
 public:
  Consumer(Stretch& stretch, TBitmap& target, const TargetSizer& sizeTarget)
      : stretch_(stretch), target_(target), sizeTarget_(sizeTarget) {}

  void Start(int width, int height) override {
    sizeTarget_(target_, width, height);
    stretch_.Start(width, height);
  }
  void Prepare(bool mayUseThread) override {
    if constexpr (requires { stretch_.PrepareLists(mayUseThread); }) stretch_.PrepareLists(mayUseThread);
  }
  int NextNeededRow(int row) const override {
    if constexpr (requires { stretch_.NextNeededRow(row); })
      return stretch_.NextNeededRow(row);
    else
      return row;
  }
  void Take(const TRowBand& band, int first, int count) override { stretch_.Take(band, first, count); }

 private:
  Stretch& stretch_;
  TBitmap& target_;
  const TargetSizer& sizeTarget_;
};

// The decoder and the resize together, on one thread or on two.
template <typename Stretch>
void DecodeThroughPipeline(TJPEGImage& jpeg, Stretch& stretch, TBitmap& target, const TargetSizer& sizeTarget,
                           RowBands& bands, int threads) {
  Consumer<Stretch> consumer(stretch, target, sizeTarget);
  RowPipeline pipeline(consumer, bands, threads);
  jpeg.DecodeRows(pipeline);
}

// The stripes' consumer for the nearest-pixel resize: the stretch takes
// rows of either stripe at any time.
class NearestStripe final : public RowConsumer {
 public:
  explicit NearestStripe(const NearestRowStretch& stretch) : stretch_(stretch) {}
  void Start(int, int) override {}
  void Prepare(bool) override {}
  int NextNeededRow(int row) const override { return stretch_.NextNeededRow(row); }
  void Take(const TRowBand& band, int first, int count) override { stretch_.Take(band, first, count); }

 private:
  const NearestRowStretch& stretch_;
};

// Opens once the columns' lists are built; or gives up when the upper
// stripe, which builds them, ended without.
class ColumnsLatch {
 public:
  void Open() { Settle(State::Open); }
  void GiveUp() { Settle(State::GivenUp); }
  // Throws StripeAbandoned once given up.
  void Wait() {
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [&] { return state_ != State::Waiting; });
    if (state_ == State::GivenUp) throw StripeAbandoned{};
  }

 private:
  enum class State { Waiting, Open, GivenUp };
  void Settle(State state) {
    {
      std::lock_guard lock(mutex_);
      if (state_ == State::Waiting) state_ = state;
    }
    settled_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable settled_;
  State state_ = State::Waiting;
};

// The stripes' consumers for the filtered stretch: the upper stripe builds
// the columns' lists and takes its rows in lane 0, the lower one builds the
// rows' lists, then takes its rows in lane 1 once the columns' are there.

class FilteredStripe final : public RowConsumer {
 public:
  FilteredStripe(FilteredRowStretch& stretch, ColumnsLatch& columns, bool upper)
      : stretch_(stretch), columns_(columns), upper_(upper) {}
  void Start(int, int) override {}
  int NextNeededRow(int row) const override { return stretch_.NextNeededRow(row); }
  void Prepare(bool) override {
    if (upper_) {
      stretch_.PrepareColumns();
      columns_.Open();
    } else {
      stretch_.PrepareRows();
    }
  }
  void Take(const TRowBand& band, int first, int count) override {
    if (!upper_ && !columnsThere_) {
      columns_.Wait();
      columnsThere_ = true;
    }
    stretch_.TakeInLane(band, first, count, upper_ ? 0 : 1);
  }

 private:
  FilteredRowStretch& stretch_;
  ColumnsLatch& columns_;
  bool upper_;
  bool columnsThere_ = false;
};

}  // namespace

void DecodeAndResize(TJPEGImage& jpeg, TBitmap& target, const ResizeMethod& method, const TargetSizer& sizeTarget,
                     ResizeMemory& memory, const StreamOptions& options) {
  const TJPEGImage::THeader& header = jpeg.Header();
  const int threads = ThreadsFor(options, header);
  const bool stripes = threads >= 2 && StripesPay(header);

  if (method.NearestPixel) {
    NearestRowStretch stretch(target);
    if (method.Window) stretch.CropSource(*method.Window);
    if (!stripes) {
      // Copying the sampled rows costs next to nothing beside the decoding:
      // a thread of its own would only add the hand-overs.
      Trace("stripes", "one, nearest pixels on the decoder's thread");
      DecodeThroughPipeline(jpeg, stretch, target, sizeTarget, memory.Bands[0], 1);
      return;
    }
    sizeTarget(target, header.Width, header.Height);
    stretch.Start(header.Width, header.Height);
    NearestStripe upper(stretch), lower(stretch);
    RowPipeline top(upper, memory.Bands[0], 1), bottom(lower, memory.Bands[1], 1);
    TStripeSplit split(header.Height);
    DecodeInTwoStripes(jpeg, split, top, bottom, {});
    return;
  }

  FilteredRowStretch stretch(target, method.Kernel, method.Radius, memory.Stretch, options.Path, method.Weights,
                             method.Light);
  if (method.Window) stretch.CropSource(*method.Window);
  if (!stripes) {
    Trace("stripes", threads >= 2 ? "one, the decoder and the resize on a thread each (pipeline)" : "one, on one thread");
    DecodeThroughPipeline(jpeg, stretch, target, sizeTarget, memory.Bands[0], std::min(threads, 2));
    assert(stretch.Done());
    return;
  }
  sizeTarget(target, header.Width, header.Height);
  stretch.Start(header.Width, header.Height, 2);
  stretch.StartLanes();
  ColumnsLatch columns;
  FilteredStripe upper(stretch, columns, true), lower(stretch, columns, false);
  RowPipeline top(upper, memory.Bands[0], 1), bottom(lower, memory.Bands[1], 1);
  TStripeSplit split(header.Height);
  DecodeInTwoStripes(jpeg, split, top, bottom, [&] { columns.GiveUp(); });
  stretch.FinishLanes();
}

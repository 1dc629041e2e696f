// RowPipeline: carries the decoder's bands to the resize, on a second thread
// if asked to, so that decoding and resizing run at the same time.
//
// The decoder (TJPEGImage::DecodeRows or DecodeStripe) fills bands on the
// caller's thread; with two threads a consuming thread takes them in order
// and hands them to the RowConsumer. The decoder may run ahead by as many
// bands as fit in kMaxBandBytes, so that it goes on while the consumer gets
// ready (builds its lists). With one thread the consumer takes each band at
// once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <stop_token>
#include <vector>

#include "image/PixelBuffer.h"
#include "image/RowReceiver.h"
#include "threads/ThreadGroup.h"

// What runs on the decoded rows.
class RowConsumer {
 public:
  // On the decoding thread, before any row: the picture's size.
  virtual void Start(int width, int height) = 0;
  // On the consuming thread, before its first band: the costly part of
  // getting ready. `mayUseThread`: a further thread would not take a core
  // from the decoder.
  virtual void Prepare(bool mayUseThread) = 0;
  // On the decoding thread, at any time after Start: see TRowReceiver.
  virtual int NextNeededRow(int row) const { return row; }
  // On the consuming thread: rows first .. first + count - 1, in order.
  virtual void Take(const TRowBand& band, int first, int count) = 0;

 protected:
  ~RowConsumer() = default;
};

// The bands' memory, kept from one picture to the next: one block, so that
// it comes as few large pages.
struct RowBands {
  PixelBuffer Buffer;
};

class RowPipeline final : public TRowReceiver {
 public:
  // Rows in a band: whole groups of the filtered stretch's vector pass.
  static constexpr int kBandRows = 16;
  // How far the decoder may run ahead of the consumer.
  static constexpr std::size_t kMaxBandBytes = std::size_t{12} << 20;

  // `threads`: 1 runs everything on the caller's thread; 2 or more decode
  // there and consume on one more thread.
  RowPipeline(RowConsumer& consumer, RowBands& bands, int threads);
  // Stops the consuming thread if it still runs (after a decoding error):
  // see consumerThread_.
  ~RowPipeline() = default;
  RowPipeline(const RowPipeline&) = delete;
  RowPipeline& operator=(const RowPipeline&) = delete;

  void Start(int width, int height) override;
  int NextNeededRow(int row) const override;
  TRowBand Room() override;
  void Filled(int first, int count) override;
  // Waits until the consumer has taken every band; its error, if any, goes on.
  void Finish() override;

 private:
  struct FilledBand {
    int index;
    int first;
    int count;
  };

  TRowBand Band(int index);
  void Consume(const std::stop_token& stop);
  // Throws the consumer's error, if it had one; `lock` holds mutex_.
  void RethrowFailure(std::unique_lock<std::mutex>& lock);

  RowConsumer& consumer_;
  RowBands& bands_;
  int threads_;
  std::ptrdiff_t stride_ = 0;
  std::size_t bandBytes_ = 0;
  int current_ = 0;         // the band of the last Room
  bool roomOpen_ = false;   // that band is not filled yet

  // Between the two threads, under mutex_.
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<FilledBand> filled_;
  std::vector<int> free_;
  int bandCount_ = 0;  // bands in use for this picture
  int maxBands_ = 0;
  bool finished_ = false;  // no more bands will come
  std::exception_ptr failure_;
  // The consuming thread, when there is one. Last, so that it ends first:
  // a pipeline that ends before Finish (the decoding failed) stops it, and
  // the rest is dropped.
  TThreadGroup consumerThread_;
};

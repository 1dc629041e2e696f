/*
 * Bands circulate between two threads: Room hands the decoder a free one, Filled queues it,
 * Consume passes it to the consumer and frees it again. The two lists and the end and failure
 * flags are shared under one mutex, with one condition variable for both directions. Start comes
 * first, then pairs of Room and Filled, then Finish. Without a second thread, Filled runs the
 * consumer itself.
 */
#include "stream/RowPipeline.h"

#include <algorithm>
#include <utility>

RowPipeline::RowPipeline(RowConsumer& consumer, RowBands& bands, int threads)
    : consumer_(consumer), bands_(bands), threads_(std::max(1, threads)) {}

void RowPipeline::Start(int width, int height) {
  consumer_.Start(width, height);
  // Rows a whole number of cache lines apart.
  stride_ = (std::ptrdiff_t{3} * width + 63) / 64 * 64;
  bandBytes_ = static_cast<std::size_t>(stride_) * kBandRows;
  // At width 4000 the stride is 12032 bytes and a band 192512, so 65 bands fit; the floor of 2
  // lets one fill while the other is consumed.
  maxBands_ = threads_ == 1 ? 1 : static_cast<int>(std::clamp<std::size_t>(kMaxBandBytes / bandBytes_, 2, 256));
  // Room for every band; memory that no band reaches is never touched.
  bands_.Buffer.Resize(bandBytes_ * static_cast<std::size_t>(maxBands_));
  bandCount_ = 0;
  roomOpen_ = false;
  free_.clear();
  filled_.clear();
  finished_ = false;
  failure_ = nullptr;
  // With no thread to be had, everything on this one.
  if (threads_ > 1 && consumerThread_.Start([this](std::stop_token stop) { Consume(stop); })) return;
  threads_ = 1;
  consumer_.Prepare(false);
}

int RowPipeline::NextNeededRow(int row) const { return consumer_.NextNeededRow(row); }

TRowBand RowPipeline::Band(int index) {
  return {bands_.Buffer.Data() + bandBytes_ * static_cast<std::size_t>(index), stride_, kBandRows};
}

// A band that is free, or a new one while there may be more; else wait.
TRowBand RowPipeline::Room() {
  // The decoder filled nothing since the last Room (it dropped the rows).
  if (roomOpen_) return Band(current_);
  roomOpen_ = true;
  std::unique_lock lock(mutex_);
  // A failed consumer frees no more bands, so its failure must end this wait too.
  changed_.wait(lock, [&] { return !free_.empty() || bandCount_ < maxBands_ || failure_; });
  RethrowFailure(lock);
  if (!free_.empty()) {
    current_ = free_.back();
    free_.pop_back();
  } else {
    current_ = bandCount_++;
  }
  return Band(current_);
}

void RowPipeline::Filled(int first, int count) {
  roomOpen_ = false;
  if (threads_ == 1) {
    consumer_.Take(Band(current_), first, count);
    // Freed at once, so the next Room gets the same band and one is enough.
    free_.push_back(current_);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    filled_.push_back({current_, first, count});
  }
  changed_.notify_all();
}

void RowPipeline::Finish() {
  if (!consumerThread_.Running()) return;
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
  consumerThread_.Join();
  std::unique_lock lock(mutex_);
  RethrowFailure(lock);
}

void RowPipeline::Consume(const std::stop_token& stop) {
  try {
    consumer_.Prepare(threads_ > 2);
    for (;;) {
      FilledBand band{};
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, stop, [&] { return finished_ || !filled_.empty(); });
        // An empty queue here means finished_ is set, so queued bands are drained before a normal
        // end; a stop drops them.
        if (stop.stop_requested() || filled_.empty()) return;
        band = filled_.front();
        filled_.pop_front();
      }
      // Taken outside the lock, so the decoder can go on meanwhile; the band is in neither list
      // until it is freed below.
      consumer_.Take(Band(band.index), band.first, band.count);
      {
        std::lock_guard lock(mutex_);
        free_.push_back(band.index);
      }
      changed_.notify_all();
    }
  } catch (...) {
    {
      std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
    }
    changed_.notify_all();
  }
}

// Clears the failure, so it is thrown once, and releases the mutex before throwing.
void RowPipeline::RethrowFailure(std::unique_lock<std::mutex>& lock) {
  if (!failure_) return;
  std::exception_ptr failure = std::exchange(failure_, nullptr);
  lock.unlock();
  std::rethrow_exception(failure);
}

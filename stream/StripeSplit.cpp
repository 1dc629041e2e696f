// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/StripeSplit.h"

#include <algorithm>
#include <cmath>

#include "stream/StripePlan.h"

namespace {

// The share of the rows that the lower decoder passes over before it
// decides: the upper stripe always takes more than half, since passing over
// costs something.
constexpr int kFirstPassPercent = 50;
// Where the upper decoder has no pace yet (it has delivered less than two
// bands), the lower one passes over this share more and looks again, up to
// kLastPassPercent. Each pass costs a row of blocks decoded in full.
constexpr int kFurtherPassPercent = 4;
constexpr int kLastPassPercent = 70;
// Where the split goes when nothing is measured: about where it lands for
// photos (a 12 MP camera photo at quality 90 with the filtered stretch).
constexpr int kFallbackPercent = 56;

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

}  // namespace

int BalancedSplit(const StripePace& pace, int fallback) {
  if (pace.UpperPacedRows <= 0 || pace.UpperPacedSeconds <= 0 || pace.PassedOver <= 0 || pace.PassingSeconds <= 0)
    return fallback;
  const double delivering = pace.UpperPacedRows / pace.UpperPacedSeconds;  // rows a second
  const double passing = pace.PassedOver / pace.PassingSeconds;
  const double k = delivering / passing;
  // Passing over as slow as decoding and delivering twice over: nothing
  // could balance it; the lower stripe keeps only the last rows.
  if (k >= 2) return pace.Height;
  const double split = (pace.Height + pace.UpperRows - k * pace.PassedOver) / (2 - k);
  return static_cast<int>(std::lround(std::min<double>(split, pace.Height)));
}

TStripeSplit::TStripeSplit(int height, Rule rule)
    : height_(height),
      firstPass_(SplitRow(height, kFirstPassPercent)),
      furtherPass_(SplitRow(height, kFurtherPassPercent)),
      lastPass_(SplitRow(height, kLastPassPercent)),
      fallback_(SplitRow(height, kFallbackPercent)),
      rule_(std::move(rule)) {}

int TStripeSplit::Row() const {
  std::lock_guard lock(mutex_);
  return split_;
}

void TStripeSplit::DecideNow() {
  std::lock_guard lock(mutex_);
  if (split_ < 0) Decide(fallback_, 0);
}

void TStripeSplit::Decide(int row, int upperReach) {
  int split = std::max({row, firstPass_, upperReach});
  if (height_ >= 32) split = (split + 15) / 16 * 16;
  split_ = std::clamp(split, 1, height_ - 1);
}

int TStripeSplit::UpperEnd(int row) {
  std::lock_guard lock(mutex_);
  upperRow_ = std::max(upperRow_, row);
  // Should the lower decoder come late, the upper one decides where it is,
  // before it decodes the row, leaving the lower one the last rows.
  if (split_ < 0 && row + 2 * kUpperBandRows >= height_) Decide(row, row);
  return split_ < 0 ? height_ : split_;
}

void TStripeSplit::UpperDelivered(int end) {
  const Clock::time_point now = Clock::now();
  std::lock_guard lock(mutex_);
  upperDelivered_ = std::max(upperDelivered_, end);
  if (upperBands_++ == 0) {
    upperFirstBand_ = now;
    upperFirstBandEnd_ = end;
  }
  upperLastBand_ = now;
}

int TStripeSplit::LowerStart(int row) {
  std::lock_guard lock(mutex_);
  if (split_ >= 0) return split_;
  const Clock::time_point now = Clock::now();
  if (row < firstPass_) {
    passingStart_ = now;
    passing_ = true;
    return firstPass_;
  }
  // No pace of the upper decoder yet (it starts late, or is held up): pass
  // over some more rows first, while that leaves it enough to do.
  if (upperBands_ < 2 && passing_ && row + furtherPass_ <= lastPass_) return std::min(height_ - 1, row + furtherPass_);
  StripePace pace;
  pace.Height = height_;
  pace.PassedOver = passing_ ? row : 0;
  pace.PassingSeconds = passing_ ? Seconds(now - passingStart_) : 0;
  pace.UpperRows = upperDelivered_;
  if (upperBands_ >= 2) {
    // Bands come top to bottom: the last one ends where delivery stands.
    pace.UpperPacedRows = upperDelivered_ - upperFirstBandEnd_;
    pace.UpperPacedSeconds = Seconds(upperLastBand_ - upperFirstBand_);
  }
  // Not above the rows passed over already, nor where the upper decoder may
  // be decoding a band from the row it announced last.
  const int balanced = rule_ ? rule_(pace) : BalancedSplit(pace, fallback_);
  Decide(std::max(balanced, row), upperRow_ + kUpperBandRows);
  return split_;
}

TUpperStripe::TUpperStripe(TStripeSplit& split, TRowReceiver& rows) : split_(split), rows_(rows) {}

void TUpperStripe::Start(int width, int height) { rows_.Start(width, height); }
int TUpperStripe::NextNeededRow(int row) const { return rows_.NextNeededRow(row); }
int TUpperStripe::StripeEnd(int row) { return split_.UpperEnd(row); }

TRowBand TUpperStripe::Room() {
  TRowBand band = rows_.Room();
  band.Rows = std::min(band.Rows, TStripeSplit::kUpperBandRows);
  return band;
}

void TUpperStripe::Filled(int first, int count) {
  rows_.Filled(first, count);
  split_.UpperDelivered(first + count);
}

void TUpperStripe::Finish() { rows_.Finish(); }

TLowerStripe::TLowerStripe(TStripeSplit& split, TRowReceiver& rows) : split_(split), rows_(rows) {}

void TLowerStripe::Start(int width, int height) {
  start_ = -1;
  rows_.Start(width, height);
}

int TLowerStripe::NextNeededRow(int row) const {
  // Asked about every row: once the stripe has begun, its start is settled
  // and the split is not asked again.
  if (start_ < 0) {
    const int start = split_.LowerStart(row);
    if (row < start) return start;
    start_ = start;
  }
  return rows_.NextNeededRow(row);
}

TRowBand TLowerStripe::Room() { return rows_.Room(); }
void TLowerStripe::Filled(int first, int count) { rows_.Filled(first, count); }
void TLowerStripe::Finish() { rows_.Finish(); }

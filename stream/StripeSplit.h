// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// TStripeSplit: where the lower of two stripes decoded at once begins,
// decided while both decode.
//
// The lower decoder passes over the rows above its stripe by the entropy
// decoding alone, which takes a part of the time that decoding them takes,
// so the upper stripe must be the larger one; by how much depends on the
// file (the more bits a pixel has, the more passing over costs) and on the
// processor. So the lower decoder first passes over half of the rows, and
// then, from how fast it did that and how fast the upper decoder delivers
// its rows meanwhile, the split goes where both would end at once: the
// lower decoder passes over the rest of the upper stripe and decodes from
// there, the upper one stops there.
//
// The bytes are those of any other split: every row is decoded once, by one
// of the two decoders, as the whole decode gives it.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>

#include "image/RowReceiver.h"

// What the balance knows when the lower decoder has passed over its first
// rows.
struct StripePace {
  int Height = 0;             // of the picture
  int PassedOver = 0;         // rows the lower decoder has passed over
  double PassingSeconds = 0;  // the time that took
  int UpperRows = 0;          // rows the upper decoder has delivered by now
  // The upper decoder's pace: rows it delivered and the time that took,
  // both counted from its first band on (which comes only once its
  // consumer is ready); 0 rows when it has delivered less than two bands.
  int UpperPacedRows = 0;
  double UpperPacedSeconds = 0;
};

// The row at which both stripes would end at once, if the lower decoder
// decodes as fast as the upper one delivers (both do the same work a row):
// with rows passed over at P rows a second and delivered at U, the upper
// decoder ends after (s - u) / U more seconds, the lower one after
// (s - p) / P + (h - s) / U, for a split s, p rows passed over, u delivered:
// s = (h + u - k p) / (2 - k), k = U / P. Without a pace of the upper decoder,
// `fallback`. Not yet clamped or rounded.
int BalancedSplit(const StripePace& pace, int fallback);

class TStripeSplit {
 public:
  // Decides on the split from the pace: BalancedSplit, or for the tests
  // anything else (the result is then clamped and rounded as BalancedSplit's).
  using Rule = std::function<int(const StripePace&)>;

  // For a picture of `height` rows, at least 2.
  explicit TStripeSplit(int height, Rule rule = {});

  // The split once decided, -1 before.
  int Row() const;

  // Rows the upper decoder takes at once at most, so that the lower one can
  // choose a split below which the upper one never decodes.
  static constexpr int kUpperBandRows = 16;

  // --- the decoders' side (see DecodeInTwoStripes) ---

  // Decides at once, without a pace: where there is no second thread.
  void DecideNow();
  // The upper decoder, about to decode from `row`: the row its stripe ends
  // at (the picture's height while that is open).
  int UpperEnd(int row);
  // The upper decoder has delivered every row above `end`.
  void UpperDelivered(int end);
  // The lower decoder at `row`: the first row of its stripe, or while that
  // is open the row to pass over to first. Called again at that row, it
  // decides.
  int LowerStart(int row);

 private:
  using Clock = std::chrono::steady_clock;
  // Puts the split at `row` or the nearest row allowed: not above the first
  // pass nor above `upperReach` (where the upper decoder may be decoding
  // already), on a boundary of 16 rows (whole rows of blocks, which the
  // lower decoder passes over by their entropy decoding alone) where the
  // picture is tall enough, and above the last row. With mutex_ held.
  void Decide(int row, int upperReach);

  const int height_;
  const int firstPass_;    // the rows the lower decoder passes over before it decides
  const int furtherPass_;  // rows more to pass over while the upper decoder has no pace
  const int lastPass_;     // ... up to this row
  const int fallback_;     // the split where nothing is measured
  const Rule rule_;

  mutable std::mutex mutex_;
  int split_ = -1;
  int upperRow_ = 0;  // the upper decoder's last row announced by UpperEnd
  int upperDelivered_ = 0;
  int upperBands_ = 0;
  int upperFirstBandEnd_ = 0;
  Clock::time_point upperFirstBand_{};
  Clock::time_point upperLastBand_{};
  Clock::time_point passingStart_{};
  bool passing_ = false;
};

// The upper stripe's rows on their way to `rows`: its stripe ends at the
// split, and it takes a band of at most kUpperBandRows rows at a time.
class TUpperStripe final : public TRowReceiver {
 public:
  TUpperStripe(TStripeSplit& split, TRowReceiver& rows);
  void Start(int width, int height) override;
  int NextNeededRow(int row) const override;
  int StripeEnd(int row) override;
  TRowBand Room() override;
  void Filled(int first, int count) override;
  void Finish() override;

 private:
  TStripeSplit& split_;
  TRowReceiver& rows_;
};

// The lower stripe's rows on their way to `rows`: the rows above the split
// are passed over.
class TLowerStripe final : public TRowReceiver {
 public:
  TLowerStripe(TStripeSplit& split, TRowReceiver& rows);
  void Start(int width, int height) override;
  int NextNeededRow(int row) const override;
  TRowBand Room() override;
  void Filled(int first, int count) override;
  void Finish() override;

 private:
  TStripeSplit& split_;
  TRowReceiver& rows_;
  mutable int start_ = -1;  // the stripe's first row, once it has begun
};

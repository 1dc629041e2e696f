// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The split between two stripes decoded at once: the balance's arithmetic,
// the order in which the two decoders settle it, and the decoded bytes for
// every split it can come to, against the whole decode.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Differences.h"
#include "JpegInputTable.h"
#include "JpegTestTools.h"
#include "stream/StripePlan.h"
#include "stream/StripeSplit.h"
#include "stream/TwoStripes.h"

namespace {

using jpegtest::TempDir;
using jpegtest::WriteBytes;

// Lower decoder: 500 rows passed over in 0.5 s (1000 a second); upper
// decoder: 300 rows delivered, its pace 250 rows in 0.5 s (500 a second).
StripePace Pace() { return {1000, 500, 0.5, 300, 250, 0.5}; }

TEST(StripeSplitTest, BalancedSplitEndsBothStripesAtOnce) {
  // k = 500 / 1000: (1000 + 300 - 0.5 x 500) / 1.5 = 700. Upper: 400 more
  // rows, 0.8 s; lower: 200 rows passed over, 0.2 s, then 300 decoded, 0.6 s.
  EXPECT_EQ(BalancedSplit(Pace(), 560), 700);
  StripePace fastPassing = Pace();
  fastPassing.PassingSeconds = 0.05;  // k = 0.05: (1300 - 25) / 1.95 = 653.8
  EXPECT_EQ(BalancedSplit(fastPassing, 560), 654);
  StripePace slowUpper = Pace();
  slowUpper.UpperPacedSeconds = 1.0;  // k = 0.25: (1300 - 125) / 1.75 = 671.4
  EXPECT_EQ(BalancedSplit(slowUpper, 560), 671);
  StripePace slowPassing = Pace();
  slowPassing.PassingSeconds = 1.0;  // k = 1: (1300 - 500) / 1 = 800
  EXPECT_EQ(BalancedSplit(slowPassing, 560), 800);
  StripePace hopeless = Pace();
  hopeless.PassingSeconds = 2.0;  // k = 2: nothing balances; all to the upper stripe
  EXPECT_EQ(BalancedSplit(hopeless, 560), 1000);
  StripePace noPace = Pace();
  noPace.UpperPacedRows = 0;
  EXPECT_EQ(BalancedSplit(noPace, 560), 560);
  StripePace nothingPassed = Pace();
  nothingPassed.PassedOver = 0;
  EXPECT_EQ(BalancedSplit(nothingPassed, 560), 560);
}

// The two decoders' calls in one order after another, on one thread.
TEST(StripeSplitTest, TheDecodersSettleTheSplitInEveryOrder) {
  const auto fixed = [](int row) { return [row](const StripePace&) { return row; }; };
  {
    SCOPED_TRACE("the lower decoder decides once the upper one has a pace");
    StripePace seen;
    TStripeSplit split(3000, [&](const StripePace& pace) {
      seen = pace;
      return 1700;
    });
    EXPECT_EQ(split.UpperEnd(0), 3000);  // open
    EXPECT_EQ(split.LowerStart(0), 1504);  // the first pass: half, on a boundary of 16 rows
    split.UpperDelivered(16);
    EXPECT_EQ(split.UpperEnd(16), 3000);
    split.UpperDelivered(32);
    EXPECT_EQ(split.Row(), -1);
    EXPECT_EQ(split.LowerStart(1504), 1712);  // 1700 on the next boundary
    EXPECT_EQ(seen.Height, 3000);
    EXPECT_EQ(seen.PassedOver, 1504);
    EXPECT_EQ(seen.UpperRows, 32);
    EXPECT_EQ(seen.UpperPacedRows, 16);
    EXPECT_EQ(split.UpperEnd(32), 1712);
    EXPECT_EQ(split.LowerStart(1712), 1712);
    EXPECT_EQ(split.Row(), 1712);
  }
  {
    SCOPED_TRACE("without a pace of the upper decoder, further passes up to 70 %");
    TStripeSplit split(3000, fixed(0));
    EXPECT_EQ(split.LowerStart(0), 1504);
    std::vector<int> passes;
    for (int row = 1504; split.Row() < 0; row = split.LowerStart(row)) passes.push_back(row);
    EXPECT_EQ(passes, (std::vector<int>{1504, 1632, 1760, 1888, 2016}));
    // Decided where the lower decoder is: it has passed over the rows above.
    EXPECT_EQ(split.Row(), 2016);
  }
  {
    SCOPED_TRACE("a split above the upper decoder's band is moved below it");
    TStripeSplit split(3000, fixed(1504));
    EXPECT_EQ(split.LowerStart(0), 1504);
    for (int end = 16; end <= 1600; end += 16) {
      EXPECT_EQ(split.UpperEnd(end - 16), 3000);
      split.UpperDelivered(end);
    }
    EXPECT_EQ(split.UpperEnd(1600), 3000);
    EXPECT_EQ(split.LowerStart(1504), 1616);
    EXPECT_EQ(split.UpperEnd(1616), 1616);
  }
  {
    SCOPED_TRACE("a late lower decoder: the upper one decides near the end");
    TStripeSplit split(3000, fixed(1504));
    int row = 0;
    while (split.UpperEnd(row) == 3000) row += 16;
    EXPECT_EQ(row, 2976);  // 2976 + 32 reaches the height
    EXPECT_EQ(split.Row(), 2976);
    EXPECT_EQ(split.LowerStart(0), 2976);
  }
  {
    SCOPED_TRACE("no second thread: decided at once, from nothing measured");
    TStripeSplit split(3000, fixed(2500));
    split.DecideNow();
    EXPECT_EQ(split.Row(), 1680);
    EXPECT_EQ(split.UpperEnd(0), 1680);
    EXPECT_EQ(split.LowerStart(0), 1680);
  }
  {
    SCOPED_TRACE("a short picture: no boundaries of 16 rows, never the last row");
    TStripeSplit split(20, fixed(25));
    EXPECT_EQ(split.LowerStart(0), 10);
    split.UpperDelivered(1);
    split.UpperDelivered(2);
    EXPECT_EQ(split.LowerStart(10), 19);
  }
}

// The upper stripe takes at most a band of kUpperBandRows rows at a time,
// whatever room its receiver offers: the lower decoder's split leaves that
// much room below the row the upper one announced last.
TEST(StripeSplitTest, TheUpperStripeTakesBandsOfBoundedHeight) {
  struct Offers final : TRowReceiver {
    std::vector<std::uint8_t> room = std::vector<std::uint8_t>(64 * 30);
    std::vector<int> filled;
    void Start(int, int) override {}
    TRowBand Room() override { return {room.data(), 30, 64}; }
    void Filled(int first, int count) override { filled.insert(filled.end(), {first, count}); }
    void Finish() override {}
  } rows;
  TStripeSplit split(1000);
  TUpperStripe upper(split, rows);
  EXPECT_EQ(upper.Room().Rows, TStripeSplit::kUpperBandRows);
  EXPECT_EQ(upper.StripeEnd(0), 1000);
  upper.Filled(0, 16);
  EXPECT_EQ(rows.filled, (std::vector<int>{0, 16}));
}

// Rows of one stripe into a picture of the whole's size, as DecodeToBitmap
// gives it in 24 bits; each stripe writes its own rows.
class PictureRows final : public TRowReceiver {
 public:
  explicit PictureRows(TBitmap& picture) : picture_(picture) {}
  void Start(int width, int height) override {
    EXPECT_EQ(width, picture_.Width());
    EXPECT_EQ(height, picture_.Height());
    row_.resize(static_cast<std::size_t>(3 * width) * 16);
    width_ = width;
  }
  TRowBand Room() override { return {row_.data(), 3 * width_, 16}; }
  void Filled(int first, int count) override {
    for (int i = 0; i < count; ++i)
      std::memcpy(picture_.ScanLine(first + i), row_.data() + 3 * width_ * i, static_cast<std::size_t>(3 * width_));
    rows_.push_back(first);
    rows_.push_back(first + count);
  }
  void Finish() override {}
  // The first and the one past the last row delivered.
  int First() const { return rows_.empty() ? -1 : rows_.front(); }
  int End() const { return rows_.empty() ? -1 : rows_.back(); }

 private:
  TBitmap& picture_;
  std::vector<std::uint8_t> row_;
  int width_ = 0;
  std::vector<int> rows_;
};

// The bytes and warnings of the whole decode for every split the balance can
// come to: at the first pass, on the next boundary, after further passes,
// near the end, and where the upper decoder decides itself because the
// lower one is held up.
TEST(StripeSplitTest, EverySplitGivesTheBytesOfTheWholeDecode) {
  TempDir dir;
  const std::string path = dir.File("input.jpg");
  for (const testsupport::JpegInput& input : testsupport::JpegInputs(true)) {
    WriteBytes(path, input.bytes);
    TJPEGImage jpeg;
    jpeg.ReadJpegFile(path);
    if (!StripesPay(jpeg.Header())) continue;
    TBitmap whole;
    jpeg.DecodeToBitmap(whole);
    whole.SetPixelFormat(pf24bit);
    const std::vector<std::string> warnings = jpeg.Warnings();
    const int height = jpeg.Header().Height;
    const int half = SplitRow(height, 50);
    const struct {
      const char* name;
      TStripeSplit::Rule rule;
      bool lowerHeldUp;
    } cases[] = {
        {"at the first pass", [](const StripePace& pace) { return pace.PassedOver; }, false},
        {"a boundary below it", [](const StripePace& pace) { return pace.PassedOver + 1; }, false},
        {"far below it", [](const StripePace& pace) { return pace.PassedOver + pace.Height / 5; }, false},
        {"near the end", [](const StripePace& pace) { return pace.Height - 20; }, false},
        {"the balance", {}, false},
        {"decided by the upper decoder", {}, true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(input.name + ", split " + c.name);
      TBitmap picture;
      picture.SetSize(whole.Width(), whole.Height());
      picture.Fill(1, 2, 3);
      PictureRows upperRows(picture), lowerRows(picture);
      // The lower decoder held up until the upper one has come near the end.
      std::mutex mutex;
      std::condition_variable nearTheEnd;
      bool upperNearTheEnd = false;
      struct HeldUp final : TRowReceiver {
        PictureRows& rows;
        std::function<void()> wait;
        HeldUp(PictureRows& r, std::function<void()> w) : rows(r), wait(std::move(w)) {}
        void Start(int width, int height) override {
          wait();
          rows.Start(width, height);
        }
        TRowBand Room() override { return rows.Room(); }
        void Filled(int first, int count) override { rows.Filled(first, count); }
        void Finish() override {}
      } lower(lowerRows, [&] {
        if (!c.lowerHeldUp) return;
        std::unique_lock lock(mutex);
        nearTheEnd.wait(lock, [&] { return upperNearTheEnd; });
      });
      struct Watched final : TRowReceiver {
        PictureRows& rows;
        std::function<void(int)> seen;
        Watched(PictureRows& r, std::function<void(int)> s) : rows(r), seen(std::move(s)) {}
        void Start(int width, int height) override { rows.Start(width, height); }
        TRowBand Room() override { return rows.Room(); }
        void Filled(int first, int count) override {
          rows.Filled(first, count);
          seen(first + count);
        }
        void Finish() override { seen(1 << 30); }
      } upper(upperRows, [&](int end) {
        if (end + 48 < height && end < (1 << 30)) return;
        {
          std::lock_guard lock(mutex);
          upperNearTheEnd = true;
        }
        nearTheEnd.notify_all();
      });
      TStripeSplit split(height, c.rule);
      jpeg.ReadJpegFile(path);
      DecodeInTwoStripes(jpeg, split, upper, lower, {});
      ASSERT_TRUE(testsupport::SamePixels(whole, picture));
      EXPECT_EQ(jpeg.Warnings(), warnings);
      // The stripes meet at the split, which lies below the first pass.
      EXPECT_EQ(upperRows.First(), 0);
      EXPECT_EQ(upperRows.End(), split.Row());
      EXPECT_EQ(lowerRows.First(), split.Row());
      EXPECT_EQ(lowerRows.End(), height);
      EXPECT_GE(split.Row(), half);
      if (c.lowerHeldUp) {
        EXPECT_GE(split.Row(), height - 48);
      }
    }
  }
}

}  // namespace

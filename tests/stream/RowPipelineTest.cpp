// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The band pipeline on its own: rows arrive whole and in order on either
// thread count, a consumer's error reaches the decoder, and a decoder that
// gives up mid-way leaves no thread behind.
#include "stream/RowPipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records the first byte of every row it takes; fails on demand.
class RecordingConsumer final : public RowConsumer {
 public:
  void Start(int width, int) override { width_ = width; }
  void Prepare(bool) override {
    if (failInPrepare) throw std::runtime_error("no lists");
  }
  void Take(const TRowBand& band, int first, int count) override {
    for (int i = 0; i < count; ++i) {
      firstBytes.push_back(band.Row(i)[0]);
      lastBytes.push_back(band.Row(i)[3 * width_ - 1]);
      rows.push_back(first + i);
    }
  }

  bool failInPrepare = false;
  std::vector<int> rows, firstBytes, lastBytes;

 private:
  int width_ = 0;
};

// Plays a decoder: fills bands with rows whose bytes tell their number,
// a few rows at a time, up to `stopAfter` rows.
void Decode(RowPipeline& pipeline, int width, int height, int stopAfter) {
  pipeline.Start(width, height);
  int row = 0;
  while (row < std::min(height, stopAfter)) {
    const TRowBand band = pipeline.Room();
    const int count = std::min({band.Rows, 3 + row % 5, height - row});
    for (int i = 0; i < count; ++i) {
      std::fill_n(band.Row(i), 3 * width, static_cast<std::uint8_t>(row + i));
    }
    pipeline.Filled(row, count);
    row += count;
  }
  if (row == height) pipeline.Finish();
}

TEST(RowPipelineTest, EveryRowArrivesWholeAndInOrder) {
  RowBands bands;
  for (const int threads : {1, 2}) {
    for (const int width : {1, 700}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, width " << width);
      RecordingConsumer consumer;
      {
        RowPipeline pipeline(consumer, bands, threads);
        Decode(pipeline, width, 500, 500);
      }
      ASSERT_EQ(consumer.rows.size(), 500u);
      for (int row = 0; row < 500; ++row) {
        EXPECT_EQ(consumer.rows[static_cast<std::size_t>(row)], row);
        EXPECT_EQ(consumer.firstBytes[static_cast<std::size_t>(row)], row % 256);
        EXPECT_EQ(consumer.lastBytes[static_cast<std::size_t>(row)], row % 256);
      }
    }
  }
}

TEST(RowPipelineTest, FailuresOnEitherSideEndTheRun) {
  RowBands bands;
  for (const int threads : {1, 2}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    // The consumer cannot get ready: its error comes out of the decoder's
    // calls, before or after the rows.
    RecordingConsumer failing;
    failing.failInPrepare = true;
    try {
      RowPipeline pipeline(failing, bands, threads);
      Decode(pipeline, 64, 4000, 4000);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "no lists");
    }
    EXPECT_TRUE(failing.rows.empty());

    // The decoder gives up after some rows: the pipeline goes away without
    // Finish and without waiting for rows that never come.
    RecordingConsumer consumer;
    {
      RowPipeline pipeline(consumer, bands, threads);
      Decode(pipeline, 64, 4000, 100);
    }
    EXPECT_LE(consumer.rows.size(), 100u + RowPipeline::kBandRows);
  }
}

}  // namespace

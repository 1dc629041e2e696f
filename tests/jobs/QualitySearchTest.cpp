// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The search for the highest quality whose file fits, against sizes made
// up here: it finds exactly that quality for every limit, keeps the bytes
// of that encoding, and takes few encodings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/jobs/QualitySearch.h"

namespace {

struct TOutcome {
  int Quality = 0;
  bool Fits = false;
  int Kept = 0;  // the quality of the last encoding the search said to keep
  int Encodings = 0;
};

TOutcome Search(int highest, std::uint64_t limit, const std::function<std::uint64_t(int)>& sizeAt) {
  TQualitySearch search(highest, limit);
  TOutcome outcome;
  while (const std::optional<int> quality = search.Next()) {
    EXPECT_GE(*quality, 1);
    EXPECT_LE(*quality, highest);
    if (search.Found(*quality, sizeAt(*quality))) outcome.Kept = *quality;
    if (search.Encodings() > 40) break;
  }
  outcome.Quality = search.Quality();
  outcome.Fits = search.Fits();
  outcome.Encodings = search.Encodings();
  return outcome;
}

// The answer worked out by trying every quality from the top.
int Highest(int highest, std::uint64_t limit, const std::function<std::uint64_t(int)>& sizeAt) {
  for (int q = highest; q >= 1; --q)
    if (sizeAt(q) <= limit) return q;
  return 0;
}

// Sizes as JPEG files have them (a power of the quantizer scale), and
// others that the guesses know nothing of: a line, steps, a jump at 90
// (4:4:4 from there), a curve much steeper than the first guess's.
const struct {
  const char* name;
  std::function<std::uint64_t(int)> sizeAt;
} kSizes[] = {
    {"jpeg-like",
     [](int q) {
       const double scale = std::max(q < 50 ? 5000.0 / q : 200.0 - 2.0 * q, 1.0);
       return static_cast<std::uint64_t>(4e6 * std::pow(scale, -0.72));
     }},
    {"a line", [](int q) { return static_cast<std::uint64_t>(1000 + 5000 * q); }},
    {"steps of ten", [](int q) { return static_cast<std::uint64_t>(20000 * (q / 10 + 1)); }},
    {"4:4:4 from 90", [](int q) { return static_cast<std::uint64_t>(3000 * q + (q >= 90 ? 200000 : 0)); }},
    {"steep", [](int q) { return static_cast<std::uint64_t>(std::exp(0.12 * q) * 1000); }},
};

TEST(QualitySearchTest, FindsTheHighestFittingQualityForEveryLimit) {
  for (const auto& sizes : kSizes) {
    for (const int highest : {100, 85, 60, 7, 1}) {
      int worst = 0;
      for (std::uint64_t limit = 1; limit < sizes.sizeAt(highest) + 10; limit += 1 + limit / 97) {
        SCOPED_TRACE(std::string(sizes.name) + ", highest " + std::to_string(highest) + ", limit " +
                     std::to_string(limit));
        const TOutcome outcome = Search(highest, limit, sizes.sizeAt);
        const int expected = Highest(highest, limit, sizes.sizeAt);
        ASSERT_EQ(outcome.Fits, expected > 0);
        ASSERT_EQ(outcome.Quality, expected > 0 ? expected : 1);
        // The bytes kept are those of the answer's own encoding.
        ASSERT_EQ(outcome.Kept, outcome.Quality);
        worst = std::max(worst, outcome.Encodings);
      }
      EXPECT_LE(worst, 20) << sizes.name << ", highest " << highest;
    }
  }
}

// A file that fits at the chosen quality costs one encoding; one that
// fits only lower, on sizes like a JPEG file's, a few.
TEST(QualitySearchTest, TakesFewEncodings) {
  const auto& jpegLike = kSizes[0].sizeAt;
  EXPECT_EQ(Search(85, jpegLike(85), jpegLike).Encodings, 1);
  int most = 0;
  for (int answer = 20; answer < 85; ++answer) {
    const TOutcome outcome = Search(85, jpegLike(answer), jpegLike);
    EXPECT_EQ(outcome.Quality, answer);
    most = std::max(most, outcome.Encodings);
  }
  EXPECT_LE(most, 4);
}

}  // namespace

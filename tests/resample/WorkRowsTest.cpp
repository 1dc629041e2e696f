// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The window of work rows: every row it holds keeps its bytes through the
// drops and the growing, at its index in the picture, and it holds only the
// rows asked for, not the whole height.
#include "resample/WorkRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

std::uint8_t ByteOf(int row, int byte) { return static_cast<std::uint8_t>(row * 7 + byte * 3); }

void WriteRows(const OutputPlane& rows, int first) {
  for (int r = 0; r < rows.Height; ++r)
    for (int b = 0; b < 3 * rows.Width; ++b) rows.Row(r)[b] = ByteOf(first + r, b);
}

// The rows that the window holds are those written, each at its index.
testing::AssertionResult HoldsRowsAsWritten(const TWorkRows& window) {
  const InputPlane view = window.View();
  for (int row = window.Begin(); row < window.End(); ++row)
    for (int b = 0; b < 3 * view.Width; ++b)
      if (view.Row(row)[b] != ByteOf(row, b))
        return testing::AssertionFailure() << "row " << row << " byte " << b << " is " << int{view.Row(row)[b]};
  return testing::AssertionSuccess();
}

TEST(WorkRows, KeepsTheRowsAskedForThroughDropsAndGrowing) {
  const struct {
    const char* name;
    int band;
    std::function<int(int end)> keepFrom;  // from the rows there before the band
  } cases[] = {
      {"one row at a time, nothing kept", 1, [](int end) { return end; }},
      {"bands of 16, 40 rows kept", 16, [](int end) { return end - 40; }},
      {"bands of 7, 100 rows kept", 7, [](int end) { return end - 100; }},
      // After the first drops the rows to keep outgrow the room: the window
      // grows with the rows it moved to its start.
      {"ever more kept", 16, [](int end) { return end - end / 4; }},
      {"everything kept", 5, [](int) { return 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TWorkRows window;
    window.Restart(37, 10);
    for (int end = 10; end < 2000; end += c.band) {
      const int keepFrom = c.keepFrom(end);
      WriteRows(window.Append(c.band, keepFrom), end);
      ASSERT_LE(window.Begin(), std::max(keepFrom, 10));
      ASSERT_EQ(window.End(), end + c.band);
      ASSERT_TRUE(HoldsRowsAsWritten(window));
    }
  }
}

TEST(WorkRows, HoldsAboutTheRowsKeptNotTheWholeHeight) {
  TWorkRows window;
  window.Restart(600, 0);
  for (int end = 0; end < 3000; end += 16) window.Append(16, end - 40);
  const std::size_t wholeHeight = 3000 * 3 * 600;
  EXPECT_LT(window.CapacityBytes(), wholeHeight / 10);
}

TEST(WorkRows, AppendsTheCopiedRowsAfterItsOwn) {
  TWorkRows upper, lower;
  upper.Restart(9, 0);
  lower.Restart(9, 50);
  for (int end = 0; end < 50; end += 10) WriteRows(upper.Append(10, end - 12), end);
  for (int end = 50; end < 80; end += 10) WriteRows(lower.Append(10, 50), end);
  upper.AppendCopy(lower, 50, 67);
  EXPECT_EQ(upper.End(), 67);
  EXPECT_LE(upper.Begin(), 38);
  EXPECT_TRUE(HoldsRowsAsWritten(upper));
}

}  // namespace

// Contributor lists of one axis: window, weights, mirror and room.
#include "resample/Contributors.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "resample/Kernels.h"

namespace {

std::vector<int> Indices(const ContributorList& list) {
  std::vector<int> indices;
  for (int e = 0; e < list.Count; ++e) indices.push_back(list.Entries[e].SourceIndex);
  return indices;
}

// 8 source pixels to 15: target pixel i sits at i / 2 in the source.
TEST(ContributorTable, EnlargementMirrorsUnevenlyAtTheTwoEnds) {
  ContributorTable table;
  table.Build(8, 15, Lanczos3Kernel, 3.0f);
  EXPECT_EQ(table.Mapping().Scale, 2.0f);
  EXPECT_FALSE(table.Mapping().Reduction);
  EXPECT_EQ(table.Mapping().Reach, 3.0f);
  ASSERT_EQ(table.Size(), 15);

  // Centre 0.5: j runs from -3 to 4; the ends weigh 0 and are passed over.
  // At the start the mirror does not repeat pixel 0 (-1 reads 1).
  const ContributorList& column1 = table[1];
  EXPECT_EQ(Indices(column1), (std::vector<int>{2, 1, 0, 1, 2, 3}));
  const double weights[] = {0.0243171, -0.135095, 0.607927, 0.607927, -0.135095, 0.0243171};
  for (int e = 0; e < 6; ++e) EXPECT_NEAR(column1.Entries[e].Weight, weights[e], 5e-7) << e;
  EXPECT_EQ(column1.Room, 7);

  // Centre 6.5: at the end the mirror repeats the last pixel (8 reads 7).
  EXPECT_EQ(Indices(table[13]), (std::vector<int>{4, 5, 6, 7, 7, 6}));
}

// A list is Consecutive exactly when each entry reads the pixel after the
// previous one's: mirrored and clamped lists at the ends are not.
TEST(ContributorTable, ConsecutiveMarksListsThatStepThroughThePixels) {
  ContributorTable table;
  for (const auto& [source, target] : {std::pair{8, 15}, std::pair{40, 9}, std::pair{30, 1}}) {
    table.Build(source, target, Lanczos3Kernel, 3.0f);
    int consecutive = 0;
    for (int i = 0; i < table.Size(); ++i) {
      const std::vector<int> indices = Indices(table[i]);
      bool stepping = !indices.empty();
      for (std::size_t e = 1; e < indices.size(); ++e) stepping = stepping && indices[e] == indices[0] + int(e);
      EXPECT_EQ(table[i].Consecutive, stepping) << source << " to " << target << ", list " << i;
      consecutive += stepping;
    }
    if (target > 1) {
      EXPECT_GT(consecutive, 0) << source << " to " << target;
    }
  }
  EXPECT_FALSE(table[0].Consecutive);  // the centred pixel reads the edges again and again
}

TEST(ContributorTable, ReductionEvaluatesTheKernelOnTheTargetGrid) {
  ContributorTable table;
  table.Build(9, 5, Lanczos3Kernel, 3.0f);
  const AxisMapping& mapping = table.Mapping();
  EXPECT_EQ(mapping.Scale, 0.5f);
  EXPECT_TRUE(mapping.Reduction);
  EXPECT_EQ(mapping.Reach, 6.0f);
  EXPECT_EQ(mapping.Inverse, 2.0f);

  const ContributorList& first = table[0];
  EXPECT_EQ(first.Room, 13);
  EXPECT_EQ(Indices(first), (std::vector<int>{5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(first.Entries[5].Weight, 0.5f);
}

TEST(ContributorTable, OneSourcePixelScalesByTheTargetExtent) {
  EXPECT_EQ(MapAxis(1, 5, 3.0f).Scale, 5.0f);
  EXPECT_EQ(MapAxis(1, 1, 3.0f).Scale, 1.0f);
}

// One target pixel from a longer axis would have the scale 0. It stands for
// the whole axis instead: centred on it, with the window widened to match.
TEST(ContributorTable, OneTargetPixelIsCentredOnTheSourceAxis) {
  for (int n : {2, 3, 7, 100}) {
    SCOPED_TRACE(n);
    ContributorTable table;
    table.Build(n, 1, MitchellKernel, 3.0f);
    EXPECT_TRUE(table.Mapping().Centred);
    EXPECT_EQ(table.Mapping().Scale, static_cast<float>(1.0L / n));
    ASSERT_EQ(table.Size(), 1);
    // Weight per source pixel, summed over the window: the same from either
    // end, because the pixel sits in the middle.
    std::vector<double> perPixel(static_cast<std::size_t>(n));
    double total = 0;
    for (int e = 0; e < table[0].Count; ++e) {
      perPixel[static_cast<std::size_t>(table[0].Entries[e].SourceIndex)] += table[0].Entries[e].Weight;
      total += table[0].Entries[e].Weight;
    }
    for (int m = 0; m < n; ++m) EXPECT_NEAR(perPixel[m], perPixel[n - 1 - m], 1e-6) << m;
    EXPECT_NEAR(total, 1.0, 1e-3);
  }
}

// Windows wider than the axis reach past the single reflection; those
// positions read the nearest edge pixel. Every index stays on the axis, and
// no list outgrows its room when the radius covers the kernel.
TEST(ContributorTable, IndicesStayOnTinyAxes) {
  for (FilterKernel kernel : {Lanczos3Kernel, MitchellKernel}) {
    for (int n = 1; n <= 3; ++n) {
      for (int d = 1; d <= 9; ++d) {
        SCOPED_TRACE(testing::Message() << n << " -> " << d);
        ContributorTable table;
        table.Build(n, d, kernel, 3.0f);
        for (int i = 0; i < d; ++i) {
          EXPECT_LE(table[i].Count, table[i].Room);
          for (int e = 0; e < table[i].Count; ++e) {
            EXPECT_GE(table[i].Entries[e].SourceIndex, 0);
            EXPECT_LT(table[i].Entries[e].SourceIndex, n);
            EXPECT_NE(table[i].Entries[e].Weight, 0.0f);
          }
        }
      }
    }
  }
  // Strong reductions to 2 and 3 pixels.
  for (int d : {2, 3}) {
    ContributorTable table;
    table.Build(40, d, Lanczos3Kernel, 3.0f);
    for (int i = 0; i < d; ++i) {
      for (int e = 0; e < table[i].Count; ++e) {
        EXPECT_GE(table[i].Entries[e].SourceIndex, 0);
        EXPECT_LT(table[i].Entries[e].SourceIndex, 40);
      }
    }
  }
}

}  // namespace

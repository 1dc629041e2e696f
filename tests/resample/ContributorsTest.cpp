// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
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

std::vector<float> Weights(const ContributorList& list) {
  std::vector<float> weights;
  for (int e = 0; e < list.Count; ++e) weights.push_back(list.Entries[e].Weight);
  return weights;
}

// 8 source pixels to 15: target pixel i sits at i / 2 in the source.
TEST(ContributorTable, EnlargementMirrorsUnevenlyAtTheTwoEnds) {
  ContributorTable table;
  table.Build(8, 15, Lanczos3Kernel, 3.0f, WeightNorm::AsComputed);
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
  table.Build(9, 5, Lanczos3Kernel, 3.0f, WeightNorm::AsComputed);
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

// Kernels whose weights on a kept axis (scale 1) are easy to divide by hand:
// the list of an inner pixel holds K(1), K(0), K(-1).
float OneTwoOne(float x) { return x == 0.0f ? 1.0f : (x == 1.0f || x == -1.0f) ? 0.5f : 0.0f; }
float Ones(float x) { return x > -1.5f && x < 1.5f ? 1.0f : 0.0f; }
float Sevenths(float x) { return x == 0.0f ? 0.75f : (x == 1.0f || x == -1.0f) ? 0.5f : 0.0f; }
float Tenths(float x) { return x == 0.0f ? 0.8f : (x == 1.0f || x == -1.0f) ? 0.1f : 0.0f; }

// Each weight divided by its list's sum, the sum in long double, the
// quotient rounded to float: 0.5, 1, 0.5 (sum 2) give 0.25, 0.5, 0.25;
// 1, 1, 1 give the float nearest 1/3; 0.5, 0.75, 0.5 those nearest 2/7 and
// 3/7; 0.1f, 0.8f, 0.1f, whose sum is 1 + 2^-26, stay as they are (each
// quotient lies 0.2 of a last place below its weight).
TEST(ContributorTable, WeightsAreDividedByTheirSum) {
  ContributorTable table;
  table.Build(5, 5, OneTwoOne, 2.0f);
  EXPECT_EQ(Weights(table[2]), (std::vector<float>{0.25f, 0.5f, 0.25f}));
  table.Build(5, 5, OneTwoOne, 2.0f, WeightNorm::AsComputed);
  EXPECT_EQ(Weights(table[2]), (std::vector<float>{0.5f, 1.0f, 0.5f}));

  table.Build(5, 5, Ones, 2.0f);
  const float third = 0x1.555556p-2f;  // 1/3 rounded to float
  EXPECT_EQ(Weights(table[2]), (std::vector<float>{third, third, third}));

  table.Build(5, 5, Sevenths, 2.0f);
  EXPECT_EQ(Weights(table[2]), (std::vector<float>{0x1.24924ap-2f, 0x1.b6db6ep-2f, 0x1.24924ap-2f}));

  table.Build(5, 5, Tenths, 2.0f);
  EXPECT_EQ(Weights(table[2]), (std::vector<float>{0.1f, 0.8f, 0.1f}));
}

// The Lanczos3 list halfway between two pixels (8 to 15, column 1), whose
// weights as computed sum to 0.994299: each divided by that sum.
TEST(ContributorTable, HalfwayLanczosWeightsSumToOne) {
  ContributorTable table;
  table.Build(8, 15, Lanczos3Kernel, 3.0f);
  // As computed: 0x1.8e694p-6, -0x1.14aca4p-3, 0x1.374238p-1 and mirrored,
  // whose sum is 0.994298518; each divided by it and rounded to float.
  EXPECT_EQ(Weights(table[1]), (std::vector<float>{0x1.90b218p-6f, -0x1.1642c8p-3f, 0x1.390b22p-1f, 0x1.390b22p-1f,
                                                    -0x1.1642c8p-3f, 0x1.90b218p-6f}));
  long double sum = 0;
  for (float w : Weights(table[1])) sum += w;
  EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-7);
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

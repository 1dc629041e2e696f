#include <gtest/gtest.h>

#include "app/batch/Progress.h"

namespace {

TEST(Progress, ClampingRules) {
  TProgress p;
  EXPECT_EQ(p.Maximum(), 100);
  p.SetPosition(150);
  EXPECT_EQ(p.Position(), 100);
  p.SetMaximum(9);
  EXPECT_EQ(p.Position(), 9) << "lowered to the new maximum";
  p.SetPosition(-3);
  EXPECT_EQ(p.Position(), 0);
  for (int i = 0; i < 12; ++i) p.Step();
  EXPECT_EQ(p.Position(), 9) << "steps stop at the maximum";
  p.SetMaximum(-5);
  EXPECT_EQ(p.Maximum(), 0);
  EXPECT_EQ(p.Position(), 0);
  p.Step();
  EXPECT_EQ(p.Position(), 0);
}

}  // namespace

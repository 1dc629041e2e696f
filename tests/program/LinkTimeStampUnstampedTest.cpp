// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/program/LinkTimeStamp.h"

namespace {

// This program is linked without a stamp, and as an ELF file it holds no PE
// link time either.
TEST(BuildTimeStampTest, ProgramWithoutAStampHasNone) {
  EXPECT_EQ(BuildTimeStamp(), 0u);
  EXPECT_EQ(RunningProgramTimeStamp(), 0u);
}

}  // namespace

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/Placeholders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FillCase {
  const char* Name;
  const char* Pattern;
  std::vector<std::string> Values;
  const char* Expected;
};

TEST(PlaceholdersTest, FillsEachNumberWithItsValueInAnyOrder) {
  const FillCase cases[] = {
      {"in order", "File %1 cannot be opened: %2", {"a.jpg", "it is a folder"}, "File a.jpg cannot be opened: it is a folder"},
      {"reordered by a translation", "%2 von %1", {"40", "12"}, "12 von 40"},
      {"one value twice", "%1 and %1", {"x"}, "x and x"},
      {"a percent sign before no digit stays", "%1, %2%", {"12 of 40", "30"}, "12 of 40, 30%"},
      {"a percent sign at the end stays", "100%", {}, "100%"},
      {"%0 is no placeholder", "%0 %1", {"a"}, "%0 a"},
      {"a number without its value stays", "%1 %3", {"a", "b"}, "a %3"},
      // A value is put in as it is, never read again: a name holding "%2"
      // stays that name.
      {"a value's own %N stays", "%1: %2", {"100%2.jpg", "gone"}, "100%2.jpg: gone"},
      // Messages are no printf formats: a translation's %s or %n is text.
      {"printf directives are text", "%s %n %d %1", {"v"}, "%s %n %d v"},
      {"placeholders beyond nine are %1 then a digit", "%10", {"a"}, "a0"},
  };
  for (const FillCase& c : cases) EXPECT_EQ(FillPlaceholders(c.Pattern, c.Values), c.Expected) << c.Name;
}

TEST(PlaceholdersTest, NamesThePlaceholdersAPatternUses) {
  EXPECT_EQ(PlaceholdersOf("no placeholder, 100%"), "");
  EXPECT_EQ(PlaceholdersOf("%2 of %1, %2%"), "122");
  EXPECT_EQ(PlaceholdersOf("settings file \"%1\": %2=%3 is out of range (%4 to %5); %6 is used"), "123456");
  EXPECT_EQ(PlaceholdersOf("%s %0 %"), "");
}

}  // namespace

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "CoreTestSupport.h"
#include "app/settings/IniFile.h"

namespace {

// Writes a small profile to a temporary directory and checks what TIniFile makes of each line,
// then checks ParseProfileInteger on its own. Names match in any case, outer blanks go, and one
// matching pair of quotes is removed with the blanks inside it kept. The default "?" is no value
// in the file, so a miss cannot pass for a hit.
TEST(IniFile, ReadsThePrivateProfileWay) {
  TempDir dir;
  WriteAll(dir.Path("a.ini"),
           "  [ Sec ]  \r\n"
           "  Key One  =   spaced value   \r\n"
           "dq=\"  quoted  \"\n"
           "sq='x'\n"
           "half=\"open\n"
           "dup=first\n"
           "dup=second\n"
           "long=" + std::string(3000, 'v') + "\n"
           "[Next]\n"
           "only=here\n"
           "[sec]\n"
           "later=unseen\n");
  const TIniFile ini(dir.Path("a.ini"));
  EXPECT_EQ(ini.ReadString("SEC", "key one", "?"), "spaced value");
  EXPECT_EQ(ini.ReadString("Sec", "dq", "?"), "  quoted  ");
  EXPECT_EQ(ini.ReadString("Sec", "sq", "?"), "x");
  EXPECT_EQ(ini.ReadString("Sec", "half", "?"), "\"open");
  EXPECT_EQ(ini.ReadString("Sec", "dup", "?"), "first");
  // The 3000 characters written are cut to 2047 without an error.
  EXPECT_EQ(ini.ReadString("Sec", "long", "?").size(), 2047u);
  EXPECT_EQ(ini.ReadString("Sec", "only", "?"), "?") << "keys belong to their own section";
  EXPECT_EQ(ini.ReadString("Missing", "only", "?"), "?");
  EXPECT_EQ(ini.ReadString("Sec", "later", "?"), "?") << "only a section's first header counts";
}

TEST(IniFile, IntegerForms) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // Hexadecimal may fill all 32 bits and wraps to a negative number, so $FFFFFFFF is -1, while
  // decimal 2147483648 is refused. Text left over after the digits refuses the whole value.
  const Case cases[] = {{"42", true, 42},           {"-42", true, -42},         {"+7", true, 7},
                        {"0x1f", true, 31},         {"0X1F", true, 31},         {"$ff", true, 255},
                        {"-$10", true, -16},        {"$FFFFFFFF", true, -1},    {"2147483647", true, 2147483647},
                        {"2147483648", false, 0},   {"-2147483648", true, -2147483647 - 1},
                        {"", false, 0},             {"-", false, 0},            {"0x", false, 0},
                        {"12 3", false, 0},         {"1.5", false, 0},          {"true", false, 0}};
  for (const auto& c : cases) {
    int value = 0;
    EXPECT_EQ(ParseProfileInteger(c.text, value), c.ok) << c.text;
    // After a refusal the content of value is not checked.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace

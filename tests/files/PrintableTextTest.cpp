// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Names in messages: every control character written out, everything else
// (UTF-8 letters, backslashes, blanks) as it is.
#include <gtest/gtest.h>

#include <string>

#include "files/PrintableText.h"

namespace {

TEST(PrintableTextTest, ControlCharactersAreWrittenOutAndNothingElse) {
  const struct {
    std::string text, shown;
    bool control;
  } cases[] = {
      {"photo.jpg", "photo.jpg", false},
      {"Ämter 2024/été ü.jpg", "Ämter 2024/été ü.jpg", false},
      {"a\\b \"c\".jpg", "a\\b \"c\".jpg", false},
      {"two\nlines.jpg", "two\\nlines.jpg", true},
      {"cr\r.jpg", "cr\\r.jpg", true},
      {"tab\t.jpg", "tab\\t.jpg", true},
      {"\x1b[2J\x1b[1;1Hfake.jpg", "\\x1b[2J\\x1b[1;1Hfake.jpg", true},
      {std::string("nul\0.jpg", 8), "nul\\x00.jpg", true},
      {"\x01\x1f\x7f", "\\x01\\x1f\\x7f", true},
      // U+009B (CSI) in UTF-8; U+00A0 and U+00FF are letters' neighbours, kept.
      {"\xc2\x9b" "2J", "\\xc2\\x9b2J", true},
      {"\xc2\x80\xc2\xa0\xc3\xbf", "\\xc2\\x80\xc2\xa0\xc3\xbf", true},
      // A lone lead byte at the end stays as it is.
      {"end\xc2", "end\xc2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(PrintableText(c.text), c.shown);
    EXPECT_EQ(HoldsControlCharacter(c.text), c.control);
  }
}

}  // namespace

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The core's messages in German, in this process as the programs set it up:
// run by tests/translations/GermanRunTest.sh with LANG=de_DE.UTF-8 and a
// locale made for the test; skipped without them.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "messages/Language.h"
#include "messages/Messages.h"

namespace {

TEST(GermanMessagesTest, MessagesAndTheSystemsReasonsComeInGerman) {
  const char* lang = std::getenv("LANG");
  if (lang == nullptr || std::string(lang).rfind("de_DE", 0) != 0) GTEST_SKIP() << "run by GermanRunTest.sh";
  ASSERT_EQ(UseDesktopLanguage(SKALORA_LOCALE_DIR), "de");
  EXPECT_EQ(Message(MessageId::FileCannotBeOpenedBecause, "a.jpg", std::strerror(ENOENT)),
            "Datei a.jpg kann nicht geöffnet werden: Datei oder Verzeichnis nicht gefunden");
  EXPECT_EQ(Message(MessageId::FilesDoneOf, 12, 40), "12 von 40");
  EXPECT_EQ(MessageText(MessageId::JpegErrorSaying), std::string("JPEG-Fehler #%1: %2"));
  // The system's reasons in UTF-8, although the characters' category stays "C".
  EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), "C");
  EXPECT_EQ(std::string(std::strerror(ENOSPC)), "Auf dem Gerät ist kein Speicherplatz mehr verfügbar");
  // Only the messages follow the user: numbers keep the C locale's rules.
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
  EXPECT_EQ(std::string(std::localeconv()->decimal_point), ".");
}

}  // namespace

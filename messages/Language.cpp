// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/Language.h"

#include <libintl.h>

#include <clocale>
#include <string_view>

std::string UseDesktopLanguage(const std::string& localeDirectory) {
  // A locale that is not installed leaves the category at "C", and gettext
  // then gives English whatever LANGUAGE says.
  std::setlocale(LC_MESSAGES, "");
  // Without a directory, the system's own (/usr/share/locale).
  if (!localeDirectory.empty()) bindtextdomain(kTextDomain, localeDirectory.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  // The system's reasons (strerror) come in the same language; without
  // this they would be written in the character set of LC_CTYPE, which
  // stays "C" (ASCII), and lose their umlauts.
  bind_textdomain_codeset("libc", "UTF-8");
  return CatalogueLanguage();
}

std::string CatalogueLanguage() {
  // The empty text gives the header of the catalogue that gettext chose,
  // and nothing without one.
  const std::string_view header = dgettext(kTextDomain, "");
  constexpr std::string_view kField = "Language: ";
  const std::size_t start = header.find(kField);
  if (header.empty() || start == std::string_view::npos) return {};
  const std::size_t end = header.find('\n', start);
  return std::string(header.substr(start + kField.size(), end - start - kField.size()));
}

const char* Translated(const char* english) {
  // gettext gives the catalogue's header for an empty text.
  if (english == nullptr || english[0] == '\0') return english;
  return dgettext(kTextDomain, english);
}

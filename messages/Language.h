// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the program's texts, through GNU gettext. English is the
// source language: every text is written in English where it stands, and a
// catalogue of the domain "skalora-resize" (translations/<lang>.po, built
// into <lang>/LC_MESSAGES/skalora-resize.mo) gives it in the user's
// language. Until UseDesktopLanguage is called, and whenever no catalogue
// has a text, the English text is used: tests see English.
#pragma once

#include <string>

inline constexpr const char* kTextDomain = "skalora-resize";

// Marks a text for the catalogue where it stands, for a table that keeps
// English texts (the choice table, --help); where it is shown, Translated
// gives it in the user's language. xgettext finds the texts by this name.
#define N_(text) text

// Takes the language of the messages from the environment as every program
// does (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), the catalogues lying under
// `localeDirectory` (<localeDirectory>/de/LC_MESSAGES/skalora-resize.mo;
// empty: the system's).
// Only the messages' category follows the user: numbers and everything
// else keep the C locale's rules, so no output byte depends on the
// desktop. Returns the language of the catalogue in use ("de"); empty when
// the texts stay English (no catalogue for the language, or its locale is
// not installed). The window follows this decision for its own texts.
std::string UseDesktopLanguage(const std::string& localeDirectory);

// The language of the catalogue in use, as UseDesktopLanguage returned it.
std::string CatalogueLanguage();

// `english` in the user's language; `english` itself without a translation.
const char* Translated(const char* english);

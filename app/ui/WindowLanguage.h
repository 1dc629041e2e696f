// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's language, decided once for all its texts: its own (Qt's
// translations, translations/skalora-resize-window_<lang>.ts) and the core's
// (gettext: the choice table's items and tooltips, every message). A German
// desktop gets a wholly German window, a desktop whose language has no
// catalogue or whose locale is not installed a wholly English one.
#pragma once

#include <QString>

#include <string>

// Takes the desktop's language for the core's texts (UseDesktopLanguage)
// and loads the window's translation of the same language from
// `translationsDirectory`, with Qt's own (the Yes and No of its boxes) where
// the system has it. Without the window's translation the core's texts go
// back to English too. Numbers keep the C locale's rules (QApplication sets
// every category from the desktop). Call once the QApplication exists;
// returns the language ("de"), empty for English.
QString UseWindowLanguage(const std::string& localeDirectory, const std::string& translationsDirectory);

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/WindowLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>

#include "messages/Language.h"

namespace {

bool LoadTranslation(const QString& name, const QString& directory) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(name, directory) && QCoreApplication::installTranslator(translator)) return true;
  delete translator;
  return false;
}

}  // namespace

QString UseWindowLanguage(const std::string& localeDirectory, const std::string& translationsDirectory) {
  // Decimal points and digits as the core reads and writes them, whatever
  // the desktop's locale.
  std::setlocale(LC_NUMERIC, "C");
  const QString language = QString::fromStdString(UseDesktopLanguage(localeDirectory));
  if (language.isEmpty()) return {};
  if (!LoadTranslation(QStringLiteral("skalora-resize-window_") + language,
                       QString::fromStdString(translationsDirectory))) {
    // Never half and half: the core's texts follow the window's.
    std::setlocale(LC_MESSAGES, "C");
    return {};
  }
  LoadTranslation(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  return language;
}

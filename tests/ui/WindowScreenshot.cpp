// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a picture, for README (scripts/screenshot.sh runs it
// under Xvfb): the window as the program opens it, in the desktop's
// language and at Qt's scale, with the settings of SETTINGS (a file that
// need not exist: the defaults).
//   window_screenshot OUTPUT.png SETTINGS
#include <QApplication>
#include <QTimer>

#include <iostream>

#include "app/ui/Application.h"
#include "app/ui/MainForm.h"
#include "app/ui/WindowLanguage.h"
#include "messages/Language.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: window_screenshot OUTPUT.png SETTINGS\n";
    return 2;
  }
  UseDesktopLanguage(SKALORA_LOCALE_DIR);
  QApplication app(argc, argv);
  UseWindowLanguage(SKALORA_LOCALE_DIR, SKALORA_WINDOW_TRANSLATIONS_DIR);
  SetUpApplication();
  MainFormOptions options;
  options.SettingsPath = argv[2];
  TMainForm form(std::move(options));
  form.show();
  bool saved = false;
  // Once shown, laid out and painted.
  QTimer::singleShot(1000, &form, [&] {
    saved = form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
    app.quit();
  });
  app.exec();
  if (!saved) std::cerr << "window_screenshot: cannot write " << argv[1] << '\n';
  return saved ? 0 : 1;
}

// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/Headless.h"
#include "app/cli/HeadlessOptions.h"
#include "app/program/ExecutableLocation.h"
#include "app/settings/Settings.h"
#include "app/ui/Application.h"
#include "app/ui/DisplayCheck.h"
#include "app/ui/InfoForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/PlatformStart.h"
#include "app/ui/PresetBox.h"
#include "app/ui/PresetRunWindow.h"
#include "app/ui/WindowLanguage.h"
#include "messages/Language.h"

int main(int argc, char** argv) {
  const std::string executableDir = ExecutableDirectory();
  UseDesktopLanguage(LocaleDirectory(executableDir));
  // `skalora-resize` serves headless runs, --help and --version itself,
  // without Qt; this is for a window program started directly. It needs no
  // display: it runs before any Qt object exists.
  if (IsHeadlessCommandLine(argc, argv)) return RunHeadless(argc, argv);
  // Without a display Qt would abort; say what to do instead.
  if (!DisplayAvailable(CurrentDisplayEnvironment())) {
    std::cerr << NoDisplayMessage() << '\n';
    return 2;
  }
  std::optional<QApplication> app;
  {
    // Where no platform plugin starts after all: the same line, exit 2.
    const TPlatformStart start;
    app.emplace(argc, argv);
  }
  UseWindowLanguage(LocaleDirectory(executableDir), WindowTranslationsDirectory(executableDir));
  SetUpApplication();

  // A file manager's "Resize photos" action: the small progress window.
  if (argc > 1 && std::string(argv[1]) == kPresetOption)
    return RunPresetWindow(std::vector<std::string>(argv + 1, argv + argc), SettingsFilePath(executableDir));

  MainFormOptions options;
  // The names as the system passed them: file names are bytes here. After
  // --choose they wait in the window for the user's "Resize".
  const bool choose = argc > 1 && std::string(argv[1]) == kChooseOption;
  std::vector<std::string> waiting;
  for (int i = choose ? 2 : 1; i < argc; ++i) (choose ? waiting : options.CommandLine).emplace_back(argv[i]);
  TMainForm mainForm(std::move(options));
  mainForm.HoldPhotos(std::move(waiting));
  // Created once, hidden until "About ..."; freed with the main window.
  auto* infoForm = new TInfoForm(&mainForm);
  mainForm.SetAboutWindow(infoForm);
  mainForm.show();
  return app->exec();
}

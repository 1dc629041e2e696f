#include <QApplication>

#include <string>
#include <string_view>
#include <vector>

#include "app/core/Headless.h"
#include "app/ui/Application.h"
#include "app/ui/InfoForm.h"
#include "app/ui/MainForm.h"

int main(int argc, char** argv) {
  // `skalora-resize` serves headless runs itself, without Qt; this is for a
  // window program started directly. It needs no display: it runs before
  // any Qt object exists.
  if (argc > 1 && std::string_view(argv[1]) == kNoWindowOption) return RunHeadless(argc, argv);
  QApplication app(argc, argv);
  SetUpApplication();

  MainFormOptions options;
  // The names as the system passed them: file names are bytes here.
  for (int i = 1; i < argc; ++i) options.CommandLine.emplace_back(argv[i]);
  TMainForm mainForm(std::move(options));
  // Created once, hidden until "About ..."; freed with the main window.
  auto* infoForm = new TInfoForm(&mainForm);
  mainForm.SetAboutWindow(infoForm);
  mainForm.show();
  return app.exec();
}

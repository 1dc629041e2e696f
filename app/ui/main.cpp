#include <QApplication>

#include <string>
#include <vector>

#include "app/ui/InfoForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/ProgramIcon.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("Skalora - Resize");
  QApplication::setWindowIcon(ProgramIcon());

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

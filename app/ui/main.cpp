#include <QApplication>

#include <string>
#include <vector>

#include "app/ui/MainForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("Skalora - Resize");

  MainFormOptions options;
  // The names as the system passed them: file names are bytes here.
  for (int i = 1; i < argc; ++i) options.CommandLine.emplace_back(argv[i]);
  TMainForm mainForm(std::move(options));
  mainForm.show();
  return app.exec();
}

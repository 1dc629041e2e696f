#include <QApplication>

#include <string>
#include <string_view>
#include <vector>

#include "app/core/Headless.h"
#include "app/ui/MainForm.h"

int main(int argc, char** argv) {
  // Headless mode needs no display: it runs before any Qt object exists.
  if (argc > 1 && std::string_view(argv[1]) == kNoWindowOption) return RunHeadless(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("Skalora - Resize");

  MainFormOptions options;
  // The names as the system passed them: file names are bytes here.
  for (int i = 1; i < argc; ++i) options.CommandLine.emplace_back(argv[i]);
  TMainForm mainForm(std::move(options));
  mainForm.show();
  return app.exec();
}

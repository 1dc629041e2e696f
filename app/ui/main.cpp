#include <QApplication>
#include <QMainWindow>
#include <string_view>

#include "app/core/Headless.h"

QMainWindow* CreateMainWindow();

int main(int argc, char** argv) {
  // Headless mode needs no display: it runs before any Qt object exists.
  if (argc > 1 && std::string_view(argv[1]) == kNoWindowOption) return RunHeadless(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("Skalora - Resize");
  QMainWindow* window = CreateMainWindow();
  window->show();
  const int result = app.exec();
  delete window;
  return result;
}

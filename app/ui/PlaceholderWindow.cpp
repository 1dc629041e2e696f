#include <QMainWindow>

// Stands in for the main window until it exists.
QMainWindow* CreateMainWindow() {
  auto* window = new QMainWindow;
  window->setWindowTitle("Skalora - Resize");
  window->resize(241, 351);
  return window;
}

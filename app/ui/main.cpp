#include <QApplication>
#include <QMainWindow>

QMainWindow* CreateMainWindow();

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("Skalora - Resize");
  QMainWindow* window = CreateMainWindow();
  window->show();
  const int result = app.exec();
  delete window;
  return result;
}

// The floor of the start-up and memory benches: a bare Qt window, built with the board's flags.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("qelvo-bare-window");
  window.resize(346, 405);
  window.show();
  return app.exec();
}

// The floors of the start-up and memory benches: a bare Qt window, built with the board's
// flags; with "label", the same window showing one Chinese label in the board's font.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "ui/fonts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("qelvo-bare-window");
  window.resize(346, 405);
  if (argc > 1 && std::strcmp(argv[1], "label") == 0) {
    auto* label = new QLabel(QString::fromUtf8("鼓点(一)"), &window);
    label->setFont(qelvo::ui::fontFor(qelvo::ui::FontKind::Song12));
    label->move(20, 60);
  }
  window.show();
  return app.exec();
}

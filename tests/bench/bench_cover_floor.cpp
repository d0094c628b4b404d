// The floor of the idle lock's CPU figure: the simplest Qt client doing the cover's work, a
// frameless window at the screen's size with a timer (period in ms as the argument, 20 when
// none is given, 1000 being the board's) that reads its own geometry and the screen's. Runs until it is ended;
// started by tests/bench/idle_lock_cpu.py.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  window.setWindowTitle(QStringLiteral("cover floor"));
  window.setGeometry(QGuiApplication::primaryScreen()->geometry());
  window.show();
  long misplaced = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (window.frameGeometry() != QGuiApplication::primaryScreen()->geometry()) ++misplaced;
  });
  tick.start(argc > 1 ? std::atoi(argv[1]) : 20);
  std::printf("ready\n");
  std::fflush(stdout);
  const int status = QApplication::exec();
  return status + (misplaced < 0 ? 1 : 0);
}

// Entry of the companion recorder.
#include <QApplication>
#include <cstdio>

#include "recorder/recorder_app.h"
#include "recorder/recorder_backends.h"

int main(int argc, char* argv[]) {
  using qelvo::recorder::RecorderBackends;
  if (const std::string problem = RecorderBackends::prepareDisplay(); !problem.empty()) {
    std::fprintf(stderr, "Qelvo音频录音软件: %s\n", problem.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  RecorderBackends::prepareToolkit();
  RecorderBackends backends;
  int status = 0;
  {
    qelvo::recorder::RecorderApp recorder(backends.services());
    // A second copy shows its message and ends; its window is never shown.
    if (recorder.startAndShow() == qelvo::recorder::RecorderApp::Outcome::Refused) return 0;
    status = QApplication::exec();
  }
  return status;
}

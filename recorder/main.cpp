// Entry of the companion recorder.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/display.h"
#include "platform/linux/proc_process_snapshot.h"
#include "platform/pulse/pulse_audio_input.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_question_box.h"
#include "platform/qt/toolkit_texts.h"
#include "recorder/recorder_app.h"

int main(int argc, char* argv[]) {
  // The window's place and its taskbar state need X11: under a Wayland session the recorder
  // runs through XWayland, unless the user chose a Qt platform.
  if (const char* chosen = std::getenv("QT_QPA_PLATFORM"); !chosen || !*chosen) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (const std::string problem = qelvo::platform::displayProblem(); !problem.empty()) {
    std::fprintf(stderr, "Qelvo音频录音软件: %s\n", problem.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  qelvo::platform::useChineseToolkitTexts();
  qelvo::platform::ProcProcessSnapshot processes;
  qelvo::platform::QtMessageBox messages;
  qelvo::platform::QtQuestionBox questions;
  qelvo::platform::PulseAudioInputDevices inputs;
  int status = 0;
  {
    qelvo::recorder::RecorderApp recorder({processes, messages, questions, inputs});
    // A second copy shows its message and ends; its window is never shown.
    if (recorder.startAndShow() == qelvo::recorder::RecorderApp::Outcome::Refused) return 0;
    status = QApplication::exec();
  }
  return status;
}

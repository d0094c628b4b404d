/*
 * Supplies the recorder's services on Linux. main() calls prepareDisplay() before the QApplication
 * exists and prepareToolkit() after it, then makes one RecorderBackends object that owns the
 * services. services() lends them out by reference, so that object must outlive the RecorderApp;
 * placement() and saveDialog() instead hand over ownership and are called by RecorderApp when it
 * was given none.
 */
#include "recorder/recorder_backends.h"

#include "platform/display.h"
#include "platform/linux/posix_instance_lock.h"
#include "platform/linux/proc_process_snapshot.h"
#include "platform/pulse/pulse_audio_input.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_question_box.h"
#include "platform/qt/qt_save_file_dialog.h"
#include "platform/qt/toolkit_texts.h"
#include "platform/x11/qt_xcb.h"
#include "platform/x11/x11_window_placement.h"
#include "recorder/recorder_log.h"

namespace qelvo::recorder {

std::string RecorderBackends::prepareDisplay() {
  // The choice comes first, so that the problem check applies to the windowing system chosen.
  platform::chooseWindowingSystem();
  return platform::displayProblem();
}

void RecorderBackends::prepareToolkit() { platform::useChineseToolkitTexts(); }

std::unique_ptr<platform::WindowPlacement> RecorderBackends::placement() {
  // A missing connection is only logged; the placement object is returned all the same.
  if (!platform::qtXcbConnection()) qCInfo(lcRecorder, "no X11 connection: the window keeps its taskbar entry");
  return std::make_unique<platform::X11WindowPlacement>();
}

std::unique_ptr<platform::SaveFileDialog> RecorderBackends::saveDialog(QWidget* parent) {
  return std::make_unique<platform::QtSaveFileDialog>(parent);
}

RecorderBackends::RecorderBackends()
    : processes_(std::make_unique<platform::ProcProcessSnapshot>()),
      messages_(std::make_unique<platform::QtMessageBox>()),
      questions_(std::make_unique<platform::QtQuestionBox>()),
      inputs_(std::make_unique<platform::PulseAudioInputDevices>()),
      instanceLock_(std::make_unique<platform::PosixInstanceLock>()) {}

RecorderBackends::~RecorderBackends() = default;

// Sets the four required references and the lock. The dialog and placement pointers stay null,
// which makes RecorderApp create its own.
RecorderServices RecorderBackends::services() {
  RecorderServices services{*processes_, *messages_, *questions_, *inputs_};
  services.instanceLock = instanceLock_.get();
  return services;
}

}  // namespace qelvo::recorder

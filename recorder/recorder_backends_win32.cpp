// The recorder's back ends on Windows: the process snapshot, wave input, the toolkit's boxes
// and dialog.
#include "platform/display.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_question_box.h"
#include "platform/qt/qt_save_file_dialog.h"
#include "platform/qt/toolkit_texts.h"
#include "platform/win32/toolhelp_process_snapshot.h"
#include "platform/win32/wave_audio_input.h"
#include "platform/win32/win32_instance_lock.h"
#include "platform/win32/win32_window_placement.h"
#include "recorder/recorder_backends.h"

namespace qelvo::recorder {

std::string RecorderBackends::prepareDisplay() {
  // Must run before the QApplication is constructed, since Qt picks its platform plugin there. An
  // empty result lets main() continue; other text is printed and ends the program with code 1.
  platform::chooseWindowingSystem();
  return platform::displayProblem();
}

void RecorderBackends::prepareToolkit() { platform::useChineseToolkitTexts(); }

std::unique_ptr<platform::WindowPlacement> RecorderBackends::placement() {
  return std::make_unique<platform::Win32WindowPlacement>();
}

// The caller owns the dialog while the parent is a plain pointer; RecorderApp declares its dialog
// after its window, so the dialog is destroyed first.
std::unique_ptr<platform::SaveFileDialog> RecorderBackends::saveDialog(QWidget* parent) {
  return std::make_unique<platform::QtSaveFileDialog>(parent);
}

// The process snapshot and the lock work as a pair: RecorderApp::start() passes both to the
// single-instance check.
RecorderBackends::RecorderBackends()
    : processes_(std::make_unique<platform::ToolhelpProcessSnapshot>()),
      messages_(std::make_unique<platform::QtMessageBox>()),
      questions_(std::make_unique<platform::QtQuestionBox>()),
      inputs_(std::make_unique<platform::WaveAudioInputDevices>()),
      instanceLock_(std::make_unique<platform::Win32InstanceLock>()) {}

RecorderBackends::~RecorderBackends() = default;

// The result holds references and a raw pointer into this object, so it must not be used after
// this object is destroyed.
RecorderServices RecorderBackends::services() {
  RecorderServices services{*processes_, *messages_, *questions_, *inputs_};
  services.instanceLock = instanceLock_.get();
  return services;
}

}  // namespace qelvo::recorder

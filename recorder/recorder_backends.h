#pragma once
// The recorder's back ends: the one place of the recorder that names a concrete platform
// service. Everything else receives the services as their interfaces (platform/). One source
// file per system, chosen by the build: recorder_backends.cpp (Linux),
// recorder_backends_win32.cpp.

#include <memory>
#include <string>

#include "platform/audio_input.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/process_snapshot.h"
#include "platform/question_box.h"
#include "platform/save_file_dialog.h"
#include "platform/window_placement.h"
#include "recorder/recorder_app.h"

class QWidget;

namespace qelvo::recorder {

class RecorderBackends {
 public:
  // Before the application object is made: picks the windowing system the recorder needs (its
  // window's place and taskbar state); empty when the display can be used, otherwise one line
  // saying why not.
  static std::string prepareDisplay();
  // Once the application object exists: the toolkit's own texts in Chinese.
  static void prepareToolkit();
  // The window's size, place and taskbar entry.
  static std::unique_ptr<platform::WindowPlacement> placement();
  // The save dialog over the recorder's window.
  static std::unique_ptr<platform::SaveFileDialog> saveDialog(QWidget* parent);

  // The process list, the instance lock, the message and question boxes and the sound input
  // of the system.
  RecorderBackends();
  ~RecorderBackends();
  RecorderServices services();

 private:
  std::unique_ptr<platform::ProcessSnapshot> processes_;
  std::unique_ptr<platform::MessageBox> messages_;
  std::unique_ptr<platform::QuestionBox> questions_;
  std::unique_ptr<platform::AudioInputDevices> inputs_;
  std::unique_ptr<platform::InstanceLock> instanceLock_;
};

}  // namespace qelvo::recorder

#pragma once
// The sound-card line of the tools page: "检测" shows the name of the first sound output
// device in the caption of 声卡输出2, "确定" records that caption as the default output in
// the settings file (section "声卡输出", key "默认声卡输出") and tells the host about it.
//
// Asking the sound system for the device name may take up to its deadline when the sound
// server does not answer, so the question runs on a background runner and the window goes on
// meanwhile. The steps still happen in the order they were asked for: a confirm after a detect
// sees the detected name, and the message comes once the names (or the deadline) are in.
#include <deque>
#include <functional>
#include <string>

#include "devices/background_runner.h"
#include "platform/message_box.h"
#include "platform/output_devices.h"
#include "settings/settings_store.h"

namespace qelvo::devices {

// The caption of 声卡输出2 while nothing has been detected.
inline constexpr const char* kSoundCardPrompt = "请点击检测并确定，进入不卡麦模式";

// What the check needs of the main window.
struct SoundCardControls {
  std::function<void()> selectToolsPage;               // select page 5 of 选择夹1
  std::function<std::string()> caption;                // caption of 声卡输出2
  std::function<void(const std::string&)> setCaption;  // set the caption of 声卡输出2
};

class SoundCardCheck {
 public:
  // Device names are read on `runner` (at once on the calling thread when none is given);
  // `devices` must outlive it.
  SoundCardCheck(SoundCardControls controls, platform::OutputDevices& devices, platform::MessageBox& messages,
                 settings::Store& settings, BackgroundRunner* runner = nullptr);

  // 工具列表: shows the tools page with the recorded device name, or the prompt.
  void openToolsPage();
  // 声卡检测: shows the current device name; nothing is stored.
  void detect();
  // 声卡确定: shows a message, then records the caption.
  void confirm();

  // Steps asked for and not finished yet (one waiting for the sound system counts).
  std::size_t pendingSteps() const { return steps_.size() + (busy_ ? 1 : 0); }

 private:
  std::string read();
  void showStored();
  void enqueue(std::function<void()> step);
  void nextStep();
  void confirmWithNames(const std::string& first, const std::string& second);

  SoundCardControls controls_;
  platform::OutputDevices& devices_;
  platform::MessageBox& messages_;
  settings::Store& settings_;
  InlineRunner inline_;
  BackgroundRunner& runner_;
  std::deque<std::function<void()>> steps_;
  bool busy_ = false;
  bool detectQueued_ = false;
};

}  // namespace qelvo::devices

#include "devices/sound_card_check.h"

#include <utility>

namespace qelvo::devices {

SoundCardCheck::SoundCardCheck(SoundCardControls controls, platform::OutputDevices& devices,
                               platform::MessageBox& messages, settings::Store& settings)
    : controls_(std::move(controls)), devices_(devices), messages_(messages), settings_(settings) {}

std::string SoundCardCheck::read() { return settings_.read(kSoundCardSection, kSoundCardKey); }

void SoundCardCheck::openToolsPage() {
  controls_.selectToolsPage();
  if (read().empty()) {
    controls_.setCaption(kSoundCardPrompt);
  } else {
    controls_.setCaption(read());
  }
}

void SoundCardCheck::detect() { controls_.setCaption(devices_.firstDeviceName()); }

void SoundCardCheck::confirm() {
  if (controls_.caption() == kSoundCardPrompt) {
    messages_.show("您还未检测声卡输出设备", "提示：");
  } else {
    const std::string first = devices_.firstDeviceName();
    const std::string second = devices_.firstDeviceName();
    messages_.show("    您已选择：" + first + "  作为默认声卡，自动进入不卡麦模式\r\n\r\n若" + second +
                       "  不是您正在使用的声卡，请进入声音和音频设备中设置",
                   "声卡信息：");
  }
  settings_.write(kSoundCardSection, kSoundCardKey, controls_.caption());
}

}  // namespace qelvo::devices

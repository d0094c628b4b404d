#include "devices/sound_card_check.h"

#include <memory>
#include <utility>

#include "platform/device_name.h"

namespace qelvo::devices {
namespace {

// 声卡输出2 shows a device name, which has at most this many characters; a stored value (which
// anyone may have edited) never puts more into the caption than a detected name could.
std::string captionText(const std::string& text) {
  return platform::firstCharacters(text, platform::kDeviceNameCharacters);
}

}  // namespace

SoundCardCheck::SoundCardCheck(SoundCardControls controls, platform::OutputDevices& devices,
                               platform::MessageBox& messages, settings::Store& settings, BackgroundRunner* runner)
    : controls_(std::move(controls)),
      devices_(devices),
      messages_(messages),
      settings_(settings),
      runner_(runner ? *runner : inline_) {}

std::string SoundCardCheck::read() { return settings_.get(settings::keys::kDefaultSoundCard); }

void SoundCardCheck::enqueue(std::function<void()> step) {
  steps_.push_back(std::move(step));
  if (!busy_) nextStep();
}

// Runs the steps one after the other; a step that waits for the sound system calls this again
// once its answer is in.
void SoundCardCheck::nextStep() {
  if (steps_.empty()) {
    busy_ = false;
    return;
  }
  busy_ = true;
  std::function<void()> step = std::move(steps_.front());
  steps_.pop_front();
  step();
}

void SoundCardCheck::openToolsPage() {
  controls_.selectToolsPage();
  enqueue([this] {
    showStored();
    nextStep();
  });
}

void SoundCardCheck::showStored() {
  if (read().empty()) {
    controls_.setCaption(kSoundCardPrompt);
  } else {
    controls_.setCaption(captionText(read()));
  }
}

void SoundCardCheck::detect() {
  // A detect still waiting for its turn will show the name read then; another adds nothing.
  if (detectQueued_) return;
  detectQueued_ = true;
  enqueue([this] {
    detectQueued_ = false;
    auto name = std::make_shared<std::string>();
    runner_.run([&devices = devices_, name] { *name = devices.firstDeviceName(); },
                [this, name] {
                  controls_.setCaption(captionText(*name));
                  nextStep();
                });
  });
}

void SoundCardCheck::confirm() {
  enqueue([this] {
    if (controls_.caption() == kSoundCardPrompt) {
      messages_.show("您还未检测声卡输出设备", "提示：");
      settings_.set(settings::keys::kDefaultSoundCard, controls_.caption());
      nextStep();
      return;
    }
    auto names = std::make_shared<std::pair<std::string, std::string>>();
    runner_.run(
        [&devices = devices_, names] {
          names->first = devices.firstDeviceName();
          names->second = devices.firstDeviceName();
        },
        [this, names] {
          confirmWithNames(names->first, names->second);
          nextStep();
        });
  });
}

void SoundCardCheck::confirmWithNames(const std::string& first, const std::string& second) {
  messages_.show("    您已选择：" + first + "  作为默认声卡，自动进入不卡麦模式\r\n\r\n若" + second +
                     "  不是您正在使用的声卡，请进入声音和音频设备中设置",
                 "声卡信息：");
  settings_.set(settings::keys::kDefaultSoundCard, controls_.caption());
}

}  // namespace qelvo::devices

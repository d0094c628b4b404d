#pragma once
// The board's wiring: the main window's events reach the subsystems through here.

#include <functional>
#include <memory>
#include <string>

#include "devices/sound_card_check.h"
#include "devices/volume_slider.h"
#include "effects/player.h"
#include "platform/master_volume.h"
#include "platform/message_box.h"
#include "platform/output_devices.h"
#include "ui/board_handlers.h"
#include "ui/main_window.h"

namespace qelvo::shell {

// The system services the handlers use. Whatever is left empty, the board takes the real
// one for (tests put fakes here).
struct BoardServices {
  platform::OutputDevices* outputDevices = nullptr;  // sound-card check
  platform::MessageBox* messages = nullptr;          // every message box
  std::function<std::string()> settingsFile;         // path of 配置.ini at each access
  platform::MasterVolume* masterVolume = nullptr;    // volume slider
};

class Board : public ui::BoardHandlers {
 public:
  explicit Board(effects::Player& player, BoardServices services = {});
  ~Board() override;

  ui::MainWindow& window() { return *window_; }

  // Raises the window's created event, then shows the window centred.
  void start();

  // Effect, stop and category labels.
  void playEffect(int asset, bool loop) override;
  void stopAll() override;
  void selectCategory(int page) override;

  // Sound-card line of the tools page.
  void detectSoundCard() override;
  void confirmSoundCard() override;

  // The volume knob.
  void knobPressed(const ui::MouseArgs& args) override;
  void knobMoved(const ui::MouseArgs& args) override;
  void knobReleased(const ui::MouseArgs& args) override;

 private:
  effects::Player& player_;
  std::unique_ptr<platform::OutputDevices> ownOutputDevices_;
  std::unique_ptr<platform::MessageBox> ownMessages_;
  std::unique_ptr<platform::MasterVolume> ownMasterVolume_;
  BoardServices services_;
  std::unique_ptr<ui::MainWindow> window_;
  std::unique_ptr<devices::SoundCardCheck> soundCard_;
  std::unique_ptr<devices::SliderKnob> knob_;
  std::unique_ptr<devices::VolumeSlider> slider_;
};

}  // namespace qelvo::shell

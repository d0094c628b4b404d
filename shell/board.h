#pragma once
// The board's wiring: the main window's events reach the subsystems through here.

#include <functional>
#include <memory>
#include <string>

#include "devices/microphone_mix_switch.h"
#include "devices/sound_card_check.h"
#include "devices/virtual_microphone.h"
#include "devices/volume_slider.h"
#include "effects/hotkey_slots.h"
#include "effects/player.h"
#include "platform/global_hotkeys.h"
#include "platform/input_grab.h"
#include "platform/instance_lock.h"
#include "platform/master_volume.h"
#include "platform/message_box.h"
#include "platform/output_devices.h"
#include "platform/process_snapshot.h"
#include "platform/program_files.h"
#include "platform/screen_areas.h"
#include "platform/sound_server_modules.h"
#include "platform/tray_host.h"
#include "platform/url_opener.h"
#include "platform/window_manager.h"
#include "platform/window_placement.h"
#include "platform/window_stacking.h"
#include "settings/settings_store.h"
#include "tools/links.h"
#include "tools/notepad.h"
#include "tools/recorder_launcher.h"
#include "ui/board_handlers.h"
#include "ui/main_window.h"

class QAction;

namespace qelvo::shell {

class Startup;
}  // namespace qelvo::shell

namespace qelvo::tools {
class IdleLockTool;
}  // namespace qelvo::tools

namespace qelvo::shell {

class BoardBackends;
class WindowFrame;

// The system services the handlers use. Whatever is left empty, the board takes the system's
// own for (BoardBackends); tests put fakes here.
struct BoardServices {
  platform::OutputDevices* outputDevices = nullptr;      // sound-card check
  platform::MessageBox* messages = nullptr;              // every message box
  std::function<std::string()> settingsFile;             // path of 配置.ini at each access
  platform::MasterVolume* masterVolume = nullptr;        // volume slider
  platform::ProcessSnapshot* processes = nullptr;        // single-instance guard at start-up
  platform::InstanceLock* instanceLock = nullptr;        // and the lock that decides a race
  platform::GlobalHotkeys* hotkeys = nullptr;            // F1 … F6
  std::function<void(int code)> endProcess = {};         // a refused second copy ends here
  platform::SoundServerModules* soundModules = nullptr;  // the virtual microphone
  // Where the effects are played as well (the virtual microphone's mix); empty for nowhere.
  std::function<void(const std::string& sink)> setMixSink = {};
  platform::WindowManager* windowManager = nullptr;  // window kind and on-top state
  platform::TrayHost* trayHost = nullptr;            // whether 隐藏 can hide to the tray
  platform::WindowStacking* stacking = nullptr;      // the idle lock's cover
  platform::InputGrab* inputGrab = nullptr;          // keyboard and pointer held by the cover
  platform::ScreenAreas* screenAreas = nullptr;      // the screens the cover covers
  std::function<void()> leaveEventLoop = {};         // an orderly end asked by the system
  platform::UrlOpener* urls = nullptr;               // 广告1, 广告2
  platform::ExecutableFiles* executables = nullptr;  // 录音软件1: writing the recorder
  platform::ProgramStarter* programs = nullptr;      // 录音软件1: starting it
  platform::WindowPlacement* placement = nullptr;    // every window's size, place and taskbar entry
};

class Board : public ui::BoardHandlers {
 public:
  explicit Board(effects::Player& player, BoardServices services = {});
  ~Board() override;

  ui::MainWindow& window() { return *window_; }
  WindowFrame& frame() { return *frame_; }
  const effects::HotkeySlots& hotkeySlots() const { return hotkeySlots_; }
  // 音效混入麦克风 of the tray menu.
  QAction* microphoneMixItem() const { return mixItem_; }

  // Raises the window's created event, then shows the window centred; what the first picture
  // does not need (tray icon, hotkeys, an output ready in each clip's format) follows once
  // the window is in its place.
  void start();
  // Whether that second step has run.
  bool startCompleted() const;

  // The session is ending: what the open tools hold is stored now.
  void saveOpenWork();
  // The system asks the program to end: stores what the open tools hold, then ends the
  // program in order.
  void endRequested();

  tools::Notepad& notepad() { return *notepad_; }

  // Effect, stop and category labels.
  void playEffect(int asset, bool loop) override;
  void stopAll() override;
  void selectCategory(ui::main_layout::Page page) override;

  // Sound-card line of the tools page.
  void detectSoundCard() override;
  void confirmSoundCard() override;

  // The volume knob.
  void knobPressed(const ui::MouseArgs& args) override;
  void knobMoved(const ui::MouseArgs& args) override;
  void knobReleased(const ui::MouseArgs& args) override;

  // Start-up (once the window exists) and the window frame: 置顶, 隐藏, 退出.
  void windowCreated() override;
  void toggleTopmost() override;
  void hideWindow() override;
  void exitProgram() override;

  // The tools' labels.
  void openIdleLock() override;       // 挂机工具1
  void openNotepad() override;        // 记事本1
  void startRecorder() override;      // 录音软件1
  void openLink(int which) override;  // 广告1, 广告2
  tools::IdleLockTool& idleLock() { return *idleLock_; }

 private:
  void wireMicrophoneMix();
  void completeStart();

  effects::Player& player_;
  BoardServices services_;
  std::unique_ptr<BoardBackends> backends_;  // goes last: everything below uses them
  std::unique_ptr<settings::Store> settings_;
  std::unique_ptr<devices::BackgroundRunner> soundCardRunner_;  // after the devices it asks
  std::unique_ptr<ui::MainWindow> window_;
  std::unique_ptr<devices::SoundCardCheck> soundCard_;
  std::unique_ptr<devices::SliderKnob> knob_;
  std::unique_ptr<devices::VolumeSlider> slider_;
  std::unique_ptr<WindowFrame> frame_;
  effects::HotkeySlots hotkeySlots_;
  std::unique_ptr<Startup> startup_;
  std::unique_ptr<devices::VirtualMicrophone> microphone_;
  std::unique_ptr<devices::MicrophoneMixSwitch> mixSwitch_;
  QAction* mixItem_ = nullptr;
  std::unique_ptr<tools::IdleLockTool> idleLock_;
  std::unique_ptr<tools::Notepad> notepad_;
  std::unique_ptr<tools::Links> links_;
  std::unique_ptr<tools::RecorderLauncher> recorder_;
};

}  // namespace qelvo::shell

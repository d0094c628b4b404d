#pragma once
// The board's start-up sequence, run once when the main window has been created: refuse a
// second copy and make the window translucent; once the window has been placed, the tray
// icon and the hotkeys F1 … F6.

#include <string>

#include "effects/hotkey_slots.h"
#include "platform/global_hotkeys.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/process_snapshot.h"

namespace qelvo::shell {

inline constexpr const char* kRefusalText = "您已启动了Qelvo音频助手，不需要重复运行~！";
inline constexpr const char* kRefusalTitle = "重复提醒：";
// The refusal closes by itself after this long: the first copy's idle lock may cover it,
// and the refused copy must not linger unseen.
inline constexpr int kRefusalSeconds = 20;
inline constexpr const char* kTrayTooltip = "Qelvo音频助手——McQelvo（个人定制版）";
inline constexpr int kBoardOpacity = 220;

// The frame operations start-up needs from the main window.
class StartupFrame {
 public:
  virtual ~StartupFrame() = default;
  // Tray icon with the window's own icon and this tooltip (none when the window has no icon).
  virtual void installTrayIcon(const std::string& tooltip) = 0;
  // Constant alpha of the whole window, 0 … 255 (255 opaque).
  virtual void setOpacity(int alpha) = 0;
};

class Startup {
 public:
  enum class Outcome { NotRun, Running, Refused };

  // `lock` decides between copies started at the same moment; without one the count alone does.
  Startup(platform::ProcessSnapshot& snapshot, platform::MessageBox& messages, StartupFrame& frame,
          platform::GlobalHotkeys& hotkeys, effects::HotkeySlots& slots, platform::InstanceLock* lock = nullptr);

  // Runs the part the window needs before it shows, the first time; later calls do nothing and
  // return the first outcome. On Refused the message has been shown and closed; the caller
  // ends the process (code 0).
  Outcome run();
  // The rest, once the window is on screen in its place (nothing in it is needed for the first
  // picture): the tray icon, then the hotkeys. Only after run() came out Running, and only once.
  void complete();
  bool completed() const { return completed_; }
  Outcome outcome() const { return outcome_; }
  int instanceCount() const { return instanceCount_; }

 private:
  platform::ProcessSnapshot& snapshot_;
  platform::MessageBox& messages_;
  StartupFrame& frame_;
  platform::GlobalHotkeys& hotkeys_;
  effects::HotkeySlots& slots_;
  platform::InstanceLock* lock_;
  Outcome outcome_ = Outcome::NotRun;
  bool completed_ = false;
  int instanceCount_ = 0;
};

// Ends the process at once with the given exit code, without running any more of the program
// (used when a second copy is refused: nothing has been started that needs an orderly end).
[[noreturn]] void endProcessNow(int code);

}  // namespace qelvo::shell

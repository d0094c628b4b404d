#pragma once
#include <vector>

#include "platform/global_hotkeys.h"

namespace qelvo::platform {

// RegisterHotKey / UnregisterHotKey for a message-only window of this object's own, made on
// the thread that makes the object (the GUI thread): WM_HOTKEY arrives there through the
// thread's message loop (the toolkit's event loop dispatches it) and is handed on with the
// registration's id.
class Win32GlobalHotkeys : public GlobalHotkeys {
 public:
  Win32GlobalHotkeys();
  ~Win32GlobalHotkeys() override;  // unregisters every key it registered
  Win32GlobalHotkeys(const Win32GlobalHotkeys&) = delete;
  Win32GlobalHotkeys& operator=(const Win32GlobalHotkeys&) = delete;

  bool registerKey(int id, int keyCode, int modifiers) override;
  void setHandler(Handler handler) override;

  // The receiving window (HWND), for tests.
  void* window() const { return window_; }
  // The system's modifier flags (MOD_CONTROL, MOD_SHIFT, MOD_ALT) of ours (1 Ctrl, 2 Shift, 4 Alt).
  static unsigned systemModifiers(int modifiers);

 private:
  friend struct HotkeyReceiver;

  void* window_ = nullptr;
  std::vector<int> registered_;
  Handler handler_;
};

}  // namespace qelvo::platform

#pragma once
// Holding keys and clicks for one window on Windows: the window is made the foreground window
// with the keyboard focus and captures the pointer. Windows lets no program take the keyboard
// from the system itself: its own keys (Ctrl+Alt+Del, the Windows key, Alt+Tab) still work, and
// a switch away is reported as lost so the window takes the input back.
#include <QAbstractNativeEventFilter>

#include "platform/input_grab.h"

namespace qelvo::platform {

class Win32InputGrab : public InputGrab, private QAbstractNativeEventFilter {
 public:
  Win32InputGrab() = default;
  ~Win32InputGrab() override;
  Win32InputGrab(const Win32InputGrab&) = delete;
  Win32InputGrab& operator=(const Win32InputGrab&) = delete;

  bool hold(std::uintptr_t window) override;
  void release() override;
  void setLostHandler(std::function<void()> handler) override;

 private:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  std::uintptr_t held_ = 0;
  bool filterInstalled_ = false;
  std::function<void()> lost_;
};

}  // namespace qelvo::platform

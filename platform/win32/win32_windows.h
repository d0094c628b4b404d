#pragma once
// The always-on-top state (WS_EX_TOPMOST, read with GetWindowLongPtrW and set with
// SetWindowPos) and the stacking of top-level windows, watched through the toolkit's native
// events (WM_WINDOWPOSCHANGED, WM_STYLECHANGED, WM_ACTIVATEAPP) of this program's windows.
#include <QAbstractNativeEventFilter>

#include "platform/window_manager.h"
#include "platform/window_stacking.h"

namespace qelvo::platform {

class Win32WindowManager : public WindowManager, private QAbstractNativeEventFilter {
 public:
  Win32WindowManager() = default;
  ~Win32WindowManager() override;
  Win32WindowManager(const Win32WindowManager&) = delete;
  Win32WindowManager& operator=(const Win32WindowManager&) = delete;

  // The toolkit's window flags already give a tool window its frame here.
  void askForToolWindow(WindowId window) override;
  std::optional<bool> isAbove(WindowId window) override;
  void setAbove(WindowId window, bool above) override;
  void setStateHandler(std::function<void(WindowId window)> changed) override;

 private:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  bool filterInstalled_ = false;
  std::function<void(WindowId)> changed_;
};

class Win32WindowStacking : public WindowStacking, private QAbstractNativeEventFilter {
 public:
  Win32WindowStacking() = default;
  ~Win32WindowStacking() override;
  Win32WindowStacking(const Win32WindowStacking&) = delete;
  Win32WindowStacking& operator=(const Win32WindowStacking&) = delete;

  // False when a visible window that overlaps this one lies above it in the z-order.
  bool isOnTop(std::uintptr_t window) override;
  // Into the topmost band, at its top.
  void raiseToTop(std::uintptr_t window) override;
  void setChangeHandler(std::function<void()> handler) override;

 private:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  bool filterInstalled_ = false;
  std::function<void()> changed_;
};

}  // namespace qelvo::platform

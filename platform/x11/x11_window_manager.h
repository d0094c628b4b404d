#pragma once
// The window manager's view of a window on X11 (EWMH): _NET_WM_WINDOW_TYPE, _NET_WM_STATE and
// its _NET_WM_STATE_ABOVE, read, asked for and watched through Qt's own X connection.

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include "platform/window_manager.h"

namespace qelvo::platform {

class X11WindowManager : public WindowManager, private QAbstractNativeEventFilter {
 public:
  // Made after the QGuiApplication; without an X connection it does nothing and tells nothing.
  X11WindowManager();
  ~X11WindowManager() override;
  X11WindowManager(const X11WindowManager&) = delete;
  X11WindowManager& operator=(const X11WindowManager&) = delete;

  void askForToolWindow(WindowId window) override;
  std::optional<bool> isAbove(WindowId window) override;
  void setAbove(WindowId window, bool above) override;
  void setStateHandler(std::function<void(WindowId window)> changed) override;

 private:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  bool supported(xcb_atom_t atom);
  void watchEvents();
  void leadOwnGroup(xcb_window_t window);

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t state_ = XCB_ATOM_NONE;
  xcb_atom_t above_ = XCB_ATOM_NONE;
  bool filterInstalled_ = false;
  std::function<void(WindowId)> changed_;
};

}  // namespace qelvo::platform

#pragma once
// Placing windows on X11: the toolkit's part, and the taskbar entry through the window
// manager's _NET_WM_STATE (EWMH) on Qt's own X connection.

#include "platform/qt/qt_window_placement.h"

namespace qelvo::platform {

class X11WindowPlacement : public QtWindowPlacement {
 public:
  // Before the window maps, its own _NET_WM_STATE property carries the request (the toolkit
  // adds its states to what is there when it maps the window); once mapped, the window manager
  // is asked. Does nothing where the program does not run on X11.
  void keepOffTaskbar(QWidget& window) override;
};

}  // namespace qelvo::platform

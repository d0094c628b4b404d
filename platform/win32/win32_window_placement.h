#pragma once
// Placing windows on Windows: the toolkit's part (which keeps a window on top with
// SetWindowPos(HWND_TOPMOST) itself), and the taskbar entry through the window's extended
// style.

#include "platform/qt/qt_window_placement.h"

namespace qelvo::platform {

class Win32WindowPlacement : public QtWindowPlacement {
 public:
  // A tool window (WS_EX_TOOLWINDOW) has no taskbar button; a window on screen is shown again
  // for the taskbar to see the change.
  void keepOffTaskbar(QWidget& window) override;
};

}  // namespace qelvo::platform

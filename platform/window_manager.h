#pragma once
// What the board asks of the window manager for its main window beyond what the toolkit
// says: the window kind, and the always-on-top ("above") state as the window manager keeps
// it, which other programs (or the window manager's own menu) may change too.
#include <cstdint>
#include <functional>
#include <optional>

namespace qelvo::platform {

class WindowManager {
 public:
  using WindowId = std::uintptr_t;  // the native window (QWidget::winId)
  virtual ~WindowManager() = default;

  // Asks for a small tool window: the fewest window actions the window manager offers such a
  // window (on X11 the utility type, which takes full screen away), standing on its own, so
  // that it is not kept above the program's other windows (on X11 a window group of its own:
  // a window manager keeps a utility window above the rest of its group). Call before the
  // window is shown; the request holds for every native window the toolkit makes for it later.
  virtual void askForToolWindow(WindowId window) = 0;
  // Whether the window manager keeps the window above others now; empty when that cannot be
  // told (no window manager that keeps the state).
  virtual std::optional<bool> isAbove(WindowId window) = 0;
  // Switches the state on the live window, in place.
  virtual void setAbove(WindowId window, bool above) = 0;
  // `changed` runs on the GUI thread each time the window manager changes a window's states.
  virtual void setStateHandler(std::function<void(WindowId window)> changed) = 0;
};

}  // namespace qelvo::platform

#pragma once
// Window states that the toolkit has no flag for, asked of the X11 window manager.

class QWindow;

namespace qelvo::platform::x11 {

// Asks the window manager to show no taskbar (or pager) entry for this shown top-level
// window. Does nothing where the program does not run on X11.
void keepOffTaskbar(QWindow* window);

}  // namespace qelvo::platform::x11

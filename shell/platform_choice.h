#pragma once

#include <memory>

#include "platform/global_hotkeys.h"

namespace qelvo::shell {

// The board needs X11 (system-wide key grabs, window stacking and positions). Under a Wayland
// session it runs through XWayland, unless the user chose a Qt platform (QT_QPA_PLATFORM).
// Call before the QApplication is made.
void preferX11Platform();

// Whether the desktop session is a Wayland one (XDG_SESSION_TYPE, else WAYLAND_DISPLAY), even
// though the board itself talks X11 through XWayland. Null stands for an unset variable.
bool waylandSession(const char* sessionType, const char* waylandDisplay);

// The hotkeys of this session: on a Wayland desktop the desktop portal's global shortcuts
// (with X11 grabs as the fallback), elsewhere X11 grabs. Call after the QApplication is made.
std::unique_ptr<platform::GlobalHotkeys> makeGlobalHotkeys();

}  // namespace qelvo::shell

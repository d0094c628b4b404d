#pragma once

namespace qelvo::shell {

// Whether the desktop session is a Wayland one (XDG_SESSION_TYPE, else WAYLAND_DISPLAY), even
// though the board itself talks X11 through XWayland. Null stands for an unset variable.
bool waylandSession(const char* sessionType, const char* waylandDisplay);

}  // namespace qelvo::shell

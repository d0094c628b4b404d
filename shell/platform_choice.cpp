/*
 * Tells a Wayland session from two environment values, the session type outranking the display
 * name.
 */
#include "shell/platform_choice.h"

#include <cstring>

namespace qelvo::shell {

bool waylandSession(const char* sessionType, const char* waylandDisplay) {
  // An empty value counts as unset; "x11" with display "wayland-0" gives false.
  if (sessionType && *sessionType) return std::strcmp(sessionType, "wayland") == 0;
  return waylandDisplay && *waylandDisplay;
}

}  // namespace qelvo::shell

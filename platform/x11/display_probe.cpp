/*
 * Makes xcb the Qt platform when the environment names none, and puts into words why an X display
 * cannot be reached, an empty string meaning no problem was found.
 */
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/display.h"

namespace qelvo::platform {

void chooseWindowingSystem() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen && *chosen) return;
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

std::string displayProblem() {
  const char* platformName = std::getenv("QT_QPA_PLATFORM");
  if (platformName && *platformName && !std::string_view(platformName).starts_with("xcb")) {
    return {};  // another windowing back end was chosen; it reports for itself
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return "no display: DISPLAY is not set";
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  // A failed xcb_connect still returns an object, not null, so the error is read here, before the
  // disconnect frees it.
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (error != 0) return std::string("cannot connect to the display \"") + display + "\"";
  return {};
}

}  // namespace qelvo::platform

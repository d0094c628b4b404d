#include "shell/platform_choice.h"

#include <QDBusConnection>

#include <cstdlib>
#include <cstring>

#include "platform/portal/portal_global_hotkeys.h"
#include "platform/x11/x11_global_hotkeys.h"

namespace qelvo::shell {

void preferX11Platform() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen && *chosen) return;
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

bool waylandSession(const char* sessionType, const char* waylandDisplay) {
  if (sessionType && *sessionType) return std::strcmp(sessionType, "wayland") == 0;
  return waylandDisplay && *waylandDisplay;
}

std::unique_ptr<platform::GlobalHotkeys> makeGlobalHotkeys() {
  auto x11 = [] { return std::make_unique<platform::X11GlobalHotkeys>(); };
  if (!waylandSession(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"))) return x11();
  // The basename of the board's desktop entry (packaging/).
  return std::make_unique<platform::PortalGlobalHotkeys>(QDBusConnection::sessionBus(),
                                                         QStringLiteral("org.qelvo.board"), x11);
}

}  // namespace qelvo::shell

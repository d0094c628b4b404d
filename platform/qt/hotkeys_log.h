#pragma once
// The hotkeys log ("qelvo.hotkeys"), shared by the hotkey back ends (X11 grabs, the desktop
// portal): which facility holds the keys, why a key was not registered, and why a fallback
// happened. Off by default (QT_LOGGING_RULES="qelvo.hotkeys=true").

#include <QLoggingCategory>

namespace qelvo::platform {
Q_DECLARE_LOGGING_CATEGORY(lcHotkeys)
}  // namespace qelvo::platform

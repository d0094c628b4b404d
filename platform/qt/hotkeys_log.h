#pragma once
// The portal back end's part of the hotkeys log ("qelvo.hotkeys", the category the X11 grabs
// log under too): which facility holds the keys, and why a fallback happened. Off by default
// (QT_LOGGING_RULES="qelvo.hotkeys=true").

#include <QLoggingCategory>

namespace qelvo::platform {
Q_DECLARE_LOGGING_CATEGORY(lcHotkeys)
}  // namespace qelvo::platform

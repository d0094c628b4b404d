#pragma once
// Log of the hotkey back ends ("qelvo.hotkeys"): which facility holds the keys and why a
// fallback happened. Off by default; QT_LOGGING_RULES="qelvo.hotkeys=true" shows it.

#include <QLoggingCategory>

namespace qelvo::platform {
Q_DECLARE_LOGGING_CATEGORY(hotkeysLog)
}  // namespace qelvo::platform

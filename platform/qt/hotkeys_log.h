#pragma once
// Log of the hotkey back ends ("qelvo.hotkeys"): keys not registered and why, which facility
// holds the keys, why a fallback happened. Off by default (QT_LOGGING_RULES="qelvo.hotkeys=true").

#include <QLoggingCategory>

namespace qelvo::platform {
Q_DECLARE_LOGGING_CATEGORY(lcHotkeys)
}  // namespace qelvo::platform

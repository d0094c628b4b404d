/*
 * Defines the hotkey log category, silent below fatal messages by default.
 */
#include "platform/portal/hotkeys_log.h"

namespace qelvo::platform {
Q_LOGGING_CATEGORY(hotkeysLog, "qelvo.hotkeys", QtFatalMsg)
}  // namespace qelvo::platform

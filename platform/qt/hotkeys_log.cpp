/*
 * Defines the hotkeys log category, which by default passes warnings but not info or debug
 * messages.
 */
#include "platform/qt/hotkeys_log.h"

namespace qelvo::platform {
Q_LOGGING_CATEGORY(lcHotkeys, "qelvo.hotkeys", QtWarningMsg)
}  // namespace qelvo::platform

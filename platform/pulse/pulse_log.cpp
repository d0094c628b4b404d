#include "platform/pulse/pulse_log.h"

namespace qelvo::platform::pulse {
// Debug and info messages stay off unless the logging rules switch them on.
Q_LOGGING_CATEGORY(lcPulse, "qelvo.pulse", QtWarningMsg)
}  // namespace qelvo::platform::pulse

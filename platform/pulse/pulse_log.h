#pragma once
// "qelvo.pulse": why a clip, the volume or the device name got nothing from the sound server.
// Off by default; QT_LOGGING_RULES="qelvo.pulse=true" shows it.
#include <QLoggingCategory>

namespace qelvo::platform::pulse {
Q_DECLARE_LOGGING_CATEGORY(lcPulse)
}  // namespace qelvo::platform::pulse

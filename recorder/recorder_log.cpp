/*
 * Defines the log categories with a threshold of warning, so the recorder's qCInfo lines stay
 * silent until a logging rule enables them.
 */
#include "recorder/recorder_log.h"

namespace qelvo::recorder {

Q_LOGGING_CATEGORY(lcRecorder, "qelvo.recorder", QtWarningMsg)
Q_LOGGING_CATEGORY(lcChart, "qelvo.recorder.chart", QtWarningMsg)

}  // namespace qelvo::recorder

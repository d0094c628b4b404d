#pragma once
// The recorder's log categories: what it does without telling the user. Off by default
// (QT_LOGGING_RULES="qelvo.recorder*=true").
#include <QLoggingCategory>

namespace qelvo::recorder {

Q_DECLARE_LOGGING_CATEGORY(lcRecorder)  // "qelvo.recorder": why Record did nothing, back ends that did not start
Q_DECLARE_LOGGING_CATEGORY(lcChart)     // "qelvo.recorder.chart"

}  // namespace qelvo::recorder

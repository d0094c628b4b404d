#pragma once
// What the tools do without telling the host (a note not stored, the recorder not written or
// not started). Off by default (QT_LOGGING_RULES="qelvo.tools=true").
#include <QLoggingCategory>

namespace qelvo::tools {

Q_DECLARE_LOGGING_CATEGORY(lcTools)

}  // namespace qelvo::tools

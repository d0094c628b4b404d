#include "tools/tools_log.h"

namespace qelvo::tools {

Q_LOGGING_CATEGORY(lcTools, "qelvo.tools", QtWarningMsg)

}  // namespace qelvo::tools

#pragma once
#include <string>

namespace qelvo::platform {

// Full path of the running program's executable file, looked up afresh on every call;
// empty when the system cannot tell.
std::string executableFilePath();

}  // namespace qelvo::platform

#pragma once
// Process ids: the running program's own, and whether another one still runs.
#include <cstdint>

namespace qelvo::platform {

std::int64_t ownProcessId();
// Whether a process with this id runs now (also one of another user).
bool isProcessRunning(std::int64_t pid);

}  // namespace qelvo::platform

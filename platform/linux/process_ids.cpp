#include "platform/process_ids.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace qelvo::platform {

std::int64_t ownProcessId() { return ::getpid(); }

bool isProcessRunning(std::int64_t pid) {
  if (pid <= 0 || pid != static_cast<pid_t>(pid)) return false;
  // EPERM: it runs, under another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace qelvo::platform

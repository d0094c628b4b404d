#include "platform/process_ids.h"

#include <windows.h>

namespace qelvo::platform {

std::int64_t ownProcessId() { return ::GetCurrentProcessId(); }

// A process handle opened for querying is alive while its exit code is STILL_ACTIVE; one of
// another user that may not be opened is running all the same.
bool isProcessRunning(std::int64_t pid) {
  if (pid <= 0 || pid > 0xFFFFFFFFll) return false;
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

}  // namespace qelvo::platform

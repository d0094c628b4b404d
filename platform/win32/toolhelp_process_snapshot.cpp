/*
 * Collects the executable names of the running processes, as UTF-8, from one system snapshot; the
 * program's own name is cut from its path instead.
 */
#include "platform/win32/toolhelp_process_snapshot.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/executable_file.h"
#include "platform/win32/wide_text.h"

namespace qelvo::platform {

std::vector<std::string> ToolhelpProcessSnapshot::executableNames() {
  std::vector<std::string> names;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return names;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless dwSize is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
    names.push_back(win32::narrow(entry.szExeFile));
  ::CloseHandle(snapshot);
  return names;
}

std::string ToolhelpProcessSnapshot::ownFileName() {
  const std::string path = executableFilePath();  // "/" between folders
  // Without a "/" rfind gives npos, and npos + 1 is 0, so the whole text is returned.
  return path.substr(path.rfind('/') + 1);
}

}  // namespace qelvo::platform

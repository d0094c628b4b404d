/*
 * Finds the running program's own path, growing the buffer until the path fits.
 */
#include "platform/executable_file.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace qelvo::platform {

std::string executableFilePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A path that was cut short fills the buffer, so n == size means another try: 260, 520, 1040
    // and so on.
    if (n < buffer.size()) return win32::programPath(std::wstring_view(buffer.data(), n));
    if (buffer.size() >= 32768) return {};  // the longest path the system has
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace qelvo::platform

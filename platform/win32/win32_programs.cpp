#include "platform/win32/win32_programs.h"

#include <windows.h>
#include <shellapi.h>

#include <cctype>
#include <string_view>

#include "platform/win32/wide_text.h"

namespace qelvo::platform {

ExecutableFiles::Written Win32ExecutableFiles::write(const std::string& path, std::span<const std::uint8_t> bytes) {
  const HANDLE file = ::CreateFileW(win32::nativePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? Written::Busy : Written::Failed;
  }
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const std::size_t left = bytes.size() - done;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    ok = ::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  ok = ::CloseHandle(file) && ok;
  return ok ? Written::Done : Written::Failed;
}

bool Win32ProgramStarter::start(const std::string& path) {
  if (path.empty()) return false;
  const std::wstring program = win32::nativePath(path);
  // The command line is the program's own name, quoted so that blanks in it stay (a path
  // holds no quotation mark).
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process))
    return false;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

// Only web addresses: the shell would run a program or open a file named by anything else.
void Win32UrlOpener::open(const std::string& url) {
  const auto startsWith = [&url](const char* scheme) {
    const std::string_view s(scheme);
    if (url.size() <= s.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))) != s[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return;
  ::ShellExecuteW(nullptr, L"open", win32::widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace qelvo::platform

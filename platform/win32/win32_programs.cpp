/*
 * Replaces and checks executable files, starts programs and hands web addresses to the shell.
 * write() builds the whole image in a temporary file and moves it over the target only after it is
 * written, flushed and closed, so a failure before the move leaves the target as it was. holds()
 * compares a file with expected bytes block by block. The only state kept between calls is the
 * counter for temporary names.
 */
#include "platform/win32/win32_programs.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <vector>
#include <string_view>

#include "platform/win32/wide_text.h"

namespace qelvo::platform {

namespace {

bool writeAll(HANDLE file, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  // WriteFile takes a 32-bit count, so each call gets at most 1 GiB: 2.5 GiB goes out as 1, 1 and
  // 0.5 when nothing is cut short. A short write continues where it stopped; one of zero bytes is
  // a failure, as the loop would not advance.
  while (done < bytes.size()) {
    const std::size_t left = bytes.size() - done;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

ExecutableFiles::Written Win32ExecutableFiles::write(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::wstring target = win32::nativePath(path);
  if (target.empty()) return Written::Failed;
  static std::atomic<unsigned> serial{0};
  std::wstring temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  // CREATE_NEW never opens an existing file, so a leftover with the same name just costs an
  // attempt. In process 40 the first names end in .40-0.tmp and .40-1.tmp. Errors other than an
  // existing file end the search, as another name would not help.
  for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(serial++) + L".tmp";
    file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) return Written::Failed;
  }
  if (file == INVALID_HANDLE_VALUE) return Written::Failed;
  bool ok = writeAll(file, bytes) && ::FlushFileBuffers(file);
  // CloseHandle stands first so that it runs even after a failed write. The file was opened
  // without sharing and has to be closed before it can be moved.
  ok = ::CloseHandle(file) && ok;
  if (ok && ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Written::Done;
  // Read before DeleteFileW can overwrite it. It describes the move only if `ok` is true, hence
  // the test of `ok` before the error is judged.
  const DWORD error = ::GetLastError();
  ::DeleteFileW(temp.c_str());
  if (!ok) return Written::Failed;
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
             ? Written::Busy
             : Written::Failed;
}

bool Win32ExecutableFiles::holds(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::wstring native = win32::nativePath(path);
  // The link test uses the attributes of the name itself, because the open below would follow a
  // link to its target.
  const DWORD attributes = ::GetFileAttributesW(native.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return false;
  const HANDLE file =
      ::CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool same = true;
  std::size_t at = 0;
  std::vector<std::uint8_t> buffer(65536);
  while (same) {
    DWORD n = 0;
    if (!::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr)) {
      same = false;
      break;
    }
    if (n == 0) break;
    // The size test comes first so that std::equal cannot run past `bytes`. With 100 bytes
    // expected, a 120-byte file fails here, while a matching 80-byte file gets through and fails
    // the final size check.
    same = at + n <= bytes.size() && std::equal(buffer.begin(), buffer.begin() + n, bytes.begin() + at);
    at += n;
  }
  ::CloseHandle(file);
  return same && at == bytes.size();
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
  // CreateProcessW may write into the command line, so it gets a mutable buffer. Success means
  // that the process was created, not that it went on to run well.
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

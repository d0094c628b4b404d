/*
 * Reads whole files and replaces them by way of a temporary file. replace() first checks that an
 * existing target can be written, then writes and flushes the new bytes to a fresh file in the
 * same folder and swaps it in last, so a failure while writing leaves the old contents as they
 * were. read() tells a file that is not there from one that cannot be used.
 */
#include "platform/win32/win32_file_access.h"

#include <windows.h>

#include <atomic>
#include <climits>

#include "platform/win32/wide_text.h"

namespace qelvo::platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  // Closing by hand tells whether it worked; resetting h_ keeps the destructor from closing the
  // handle again.
  bool close() {
    const bool ok = valid() && ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

bool missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB.
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

std::wstring folderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\");
  // The last backslash is dropped and createTemporary() puts it back: "C:\a.txt" gives "C:", a
  // bare "a.txt" gives ".".
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

// "<folder>\.<name>.<pid>-<serial>.tmp", made new: the temporary file of one replace.
HANDLE createTemporary(const std::wstring& target, std::wstring& temp) {
  static std::atomic<unsigned> serial{0};
  const std::size_t slash = target.find_last_of(L"\\");
  const std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
  // CREATE_NEW fails when the name is taken, for example by a file left from an earlier process
  // with the same id; the next serial is then tried. Any other error ends the attempts at once.
  for (int attempt = 0; attempt < 16; ++attempt) {
    temp = folderOf(target) + L"\\." + name + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(serial++) + L".tmp";
    const HANDLE file =
        ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

FileAccess::Contents Win32FileAccess::read(const std::string& path) {
  using State = Contents::State;
  Contents contents;
  Handle file(::CreateFileW(win32::nativePath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    contents.state = missing(::GetLastError()) ? State::Missing : State::Unusable;
    return contents;
  }
  // Holds until the whole file has been read, so the early returns below report it.
  contents.state = State::Unusable;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return contents;
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) {
      contents.bytes.clear();
      return contents;
    }
    if (n == 0) break;
    contents.bytes.append(buffer, n);
  }
  contents.state = State::Read;
  return contents;
}

FileAccess::Replaced Win32FileAccess::replace(const std::string& path, std::string_view bytes, NewFile) {
  const std::wstring target = win32::nativePath(path);
  if (target.empty()) return Replaced::Failed;
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists && !missing(::GetLastError())) return Replaced::Failed;
  if (exists) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Replaced::Failed;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return Replaced::ReadOnly;
    // May we write it, and does nobody hold it open for writing without sharing (locked)?
    Handle probe(::CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr));
    if (!probe.valid()) return ::GetLastError() == ERROR_ACCESS_DENIED ? Replaced::ReadOnly : Replaced::Failed;
    if (::GetFileType(probe.get()) != FILE_TYPE_DISK) return Replaced::Failed;
  }
  std::wstring temp;
  Handle file(createTemporary(target, temp));
  if (!file.valid()) return Replaced::Failed;
  // Flushed before the swap, so a power cut soon afterwards is less likely to leave the target
  // with unwritten data.
  bool ok = writeAll(file.get(), bytes) && ::FlushFileBuffers(file.get());
  // close() stands first so that it runs after a failed write too; the file was opened without
  // sharing and could not be renamed while open.
  ok = file.close() && ok;
  if (ok) {
    // ReplaceFileW carries the old file's attributes and access list over. A new target, or one
    // where that call fails, gets the plain move.
    ok = exists &&
         ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    if (!ok) ok = ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  if (!ok) {
    ::DeleteFileW(temp.c_str());
    return Replaced::Failed;
  }
  return Replaced::Done;
}

}  // namespace qelvo::platform

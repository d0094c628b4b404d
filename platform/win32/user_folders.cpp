#include "platform/user_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/win32/wide_text.h"

namespace qelvo::platform {
namespace {

bool isFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string knownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path) folder = win32::programPath(path);
  ::CoTaskMemFree(path);
  return folder;
}

}  // namespace

// Asked by trying: the folder's access lists, not its attributes, say who may write there.
bool isWritableFolder(const std::string& folder) {
  if (folder.empty()) return false;
  const std::wstring native = win32::nativePath(folder);
  if (!isFolder(native)) return false;
  const std::wstring probe = native + L"\\.qelvo-write-probe-" + std::to_wstring(::GetCurrentProcessId());
  const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

bool isExecutableFile(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(win32::nativePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The user's roaming application data (%APPDATA%) holds both.
std::string userConfigFolder() { return knownFolder(FOLDERID_RoamingAppData); }

std::string userDataFolder() { return knownFolder(FOLDERID_RoamingAppData); }

// Files that need not travel with the user's profile: %LOCALAPPDATA%.
std::string userCacheFolder() { return knownFolder(FOLDERID_LocalAppData); }

bool makeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  const std::wstring native = win32::nativePath(folder);
  for (std::size_t slash = native.find(L'\\', 1);; slash = native.find(L'\\', slash + 1)) {
    const std::wstring part = native.substr(0, slash);
    // A drive ("C:") or a folder that is there already is passed by.
    if (!::CreateDirectoryW(part.c_str(), nullptr) && !isFolder(part) && part.back() != L':') return false;
    if (slash == std::wstring::npos) break;
  }
  return isFolder(native);
}

}  // namespace qelvo::platform

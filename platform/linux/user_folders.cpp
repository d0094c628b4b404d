/*
 * Works out the user's configuration, data and cache folders from the environment, tests paths for
 * use and creates missing folders. The lookups only build a path: it may not exist yet, and it is
 * empty when neither the variable nor the home folder gives an absolute one.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qelvo::platform {
namespace {

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
    return entry->pw_dir;
  return {};
}

// $variable when it holds an absolute path (a relative one is to be ignored), else
// home + fallback.
std::string xdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  const std::string home = homeFolder();
  return home.empty() ? std::string() : home + fallback;
}

}  // namespace

bool isWritableFolder(const std::string& folder) {
  struct stat info {};
  if (folder.empty() || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // access() also answers "no" for a read-only mount and an immutable folder, for root too.
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Folders can carry the execute bit too, hence the test for a regular file.
bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string userConfigFolder() { return xdgFolder("XDG_CONFIG_HOME", "/.config"); }

std::string userDataFolder() { return xdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string userCacheFolder() { return xdgFolder("XDG_CACHE_HOME", "/.cache"); }

bool makeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  // Starting at 1 skips the leading slash: "/a/b" makes "/a", then, with npos, the whole "/a/b".
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // EEXIST also comes for a plain file of that name, so the end result must prove to be a folder.
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace qelvo::platform

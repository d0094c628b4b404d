/*
 * Classifies the program's folder by comparing it with each install folder in turn; a match wins
 * over writability, so the writable flag counts only when none matches.
 */
#include "settings/run_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/file_paths.h"
#include "platform/user_folders.h"

#ifndef QELVO_INSTALL_FOLDERS
#define QELVO_INSTALL_FOLDERS ""
#endif

namespace qelvo::settings {
namespace {

// Only the list entries pass through here; runDir is compared as given, so it must already be
// resolved and have no trailing slash.
std::string resolved(const std::string& folder) {
  std::error_code error;
  std::string path =
      platform::fromFileSystemPath(std::filesystem::weakly_canonical(platform::toFileSystemPath(folder), error));
  if (error) path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

RunFolder runFolderOf(const std::string& runDir, bool writable, std::string_view installFolders) {
  if (!runDir.empty()) {
    while (!installFolders.empty()) {
      const std::size_t colon = installFolders.find(':');
      const std::string folder(installFolders.substr(0, colon));
      // An empty view ends the loop: "/a::/b" gives "/a", an empty entry that is skipped, then
      // "/b".
      installFolders = colon == std::string_view::npos ? std::string_view() : installFolders.substr(colon + 1);
      if (!folder.empty() && resolved(folder) == runDir) return RunFolder::Installed;
    }
  }
  return writable ? RunFolder::Portable : RunFolder::ReadOnly;
}

RunFolder runFolder(const std::string& runDir) {
  return runFolderOf(runDir, platform::isWritableFolder(runDir), QELVO_INSTALL_FOLDERS);
}

}  // namespace qelvo::settings

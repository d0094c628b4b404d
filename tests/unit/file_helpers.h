#pragma once
// Small file helpers for tests that look at the bytes of real files in a private folder.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/file_paths.h"

namespace qelvo::testing {

// A UTF-8 path as the file system's own (on Windows a narrow path would be taken as ANSI).
inline std::filesystem::path fsPath(const std::string& utf8) { return platform::toFileSystemPath(utf8); }

inline std::string utf8Path(const std::filesystem::path& path) { return platform::fromFileSystemPath(path); }

class TempDir {
 public:
  // A new folder of a random name; "/" between folders on every system.
  TempDir() {
    std::random_device random;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate = base / ("qelvo-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate, error)) path_ = utf8Path(candidate);
    }
  }
  ~TempDir() {
    std::error_code ignored;
    if (path_.empty()) return;
    std::filesystem::permissions(fsPath(path_), std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(fsPath(path_), ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(fsPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace qelvo::testing

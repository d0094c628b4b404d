#pragma once
// The program's paths are UTF-8 with "/" between folders on every system. The C and C++
// libraries take a narrow path in the system's own encoding, which on Windows is the ANSI code
// page, not UTF-8: a folder named in another script would be a different (or no) path there.
// These name and open files by the program's own paths instead.
#include <cstdio>
#include <filesystem>
#include <string>

namespace qelvo::platform {

// The file system library's path for a program path, and a program path for one of its paths.
inline std::filesystem::path toFileSystemPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string fromFileSystemPath(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

// std::fopen for a program path; null where it cannot be opened.
std::FILE* openFile(const std::string& path, const char* mode);

}  // namespace qelvo::platform

/*
 * Gives the running program's path by reading the link /proc/self/exe, or an empty string on
 * failure.
 */
#include "platform/executable_file.h"

#include <unistd.h>

#include <vector>

namespace qelvo::platform {

std::string executableFilePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink cuts a long path without an error, so a completely filled buffer may hold only part
    // of it.
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    if (buffer.size() >= (std::size_t{1} << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace qelvo::platform

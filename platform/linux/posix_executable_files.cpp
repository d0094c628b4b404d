/*
 * Installs a program file and checks whether a given one is already in place. Writing goes through
 * the shared temporary-file-and-rename code, after clearing leftovers of earlier writes; checking
 * compares type, size, execute permission and finally the bytes.
 */
#include "platform/linux/posix_executable_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/file_replace.h"

namespace qelvo::platform {

ExecutableFiles::Written PosixExecutableFiles::write(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (path.empty()) return Written::Failed;
  posix::removeStaleTemporaries(posix::folderOf(path), path.substr(path.rfind('/') + 1));
  const bool done = posix::replaceFile(
      path, [bytes](const FileAccess::Write& write) { return write(bytes); }, nullptr, 0755);
  return done ? Written::Done : Written::Failed;
}

bool PosixExecutableFiles::holds(const std::string& path, std::span<const std::uint8_t> bytes) {
  // A symbolic link at the path counts as not holding the bytes, in line with write, which
  // replaces a link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<std::uint64_t>(info.st_size) == bytes.size() && ::access(path.c_str(), X_OK) == 0;
  std::size_t done = 0;
  char chunk[65536];
  while (same && done < bytes.size()) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    // Zero here means the file became shorter after its size was checked.
    if (n <= 0) {
      same = false;
      break;
    }
    same = std::memcmp(chunk, bytes.data() + done, static_cast<std::size_t>(n)) == 0;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return same;
}

}  // namespace qelvo::platform

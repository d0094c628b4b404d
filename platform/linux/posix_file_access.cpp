#include "platform/linux/posix_file_access.h"

#include "platform/linux/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace qelvo::platform {
namespace {

using posix::folderOf;

struct FileBytes {
  using State = FileAccess::Contents::State;
  State state = State::Missing;
  std::string bytes;
  struct stat info {};
};

FileBytes readFile(const std::string& path) {
  FileBytes file;
  // Only a regular file is opened: opening a FIFO waits for a writer, a device may do
  // anything. Non-blocking, so that whatever takes the name's place before the open cannot
  // hold it either; fstat then looks at what was opened.
  if (::stat(path.c_str(), &file.info) != 0) {
    file.state = errno == ENOENT ? FileBytes::State::Missing : FileBytes::State::Unusable;
    return file;
  }
  file.state = FileBytes::State::Unusable;
  if (!S_ISREG(file.info.st_mode)) return file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) file.state = FileBytes::State::Missing;
    return file;
  }
  if (::fstat(fd, &file.info) == 0 && S_ISREG(file.info.st_mode)) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n == 0) {
        file.state = FileBytes::State::Read;
        break;
      }
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      file.bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return file;
}

// A read-only file stays read-only for every user, the superuser included.
bool writable(const std::string& path, const struct stat& info) {
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::access(path.c_str(), W_OK) == 0;
}

// The file a write ends up in: the path itself, or where it leads when it is a symbolic link
// (so the link is kept), also when the link leads to a file that does not exist yet. Empty
// for links that lead round in a circle.
std::string writeTarget(const std::string& path) {
  constexpr int kMaxLinks = 40;  // as many as the kernel follows
  std::string target = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return {};
    link.resize(static_cast<std::size_t>(n));
    target = link.front() == '/' ? link : folderOf(target) + "/" + link;
  }
  return {};
}

}  // namespace

FileAccess::Contents PosixFileAccess::read(const std::string& path) {
  FileBytes file = readFile(path);
  return {file.state, std::move(file.bytes)};
}

FileAccess::Replaced PosixFileAccess::replace(const std::string& path, std::string_view bytes, NewFile made) {
  return replaceInPieces(path, made, [bytes](const Write& write) {
    return write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  });
}

FileAccess::Replaced PosixFileAccess::replaceInPieces(const std::string& path, NewFile made,
                                                      const std::function<bool(const Write&)>& fill) {
  const std::string target = writeTarget(path);
  if (target.empty()) return Replaced::Failed;
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return Replaced::Failed;
  if (exists && !S_ISREG(info.st_mode)) return Replaced::Failed;
  if (exists && !writable(target, info)) return Replaced::ReadOnly;
  posix::removeStaleTemporaries(folderOf(target), target.substr(target.rfind('/') + 1));
  const mode_t mode = made == NewFile::Private ? 0600 : 0666;  // less the umask
  return posix::replaceFile(target, fill, exists ? &info : nullptr, mode) ? Replaced::Done : Replaced::Failed;
}

}  // namespace qelvo::platform

#include "platform/linux/posix_file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>

namespace qelvo::platform {
namespace {

struct FileBytes {
  using State = FileAccess::Contents::State;
  State state = State::Missing;
  std::string bytes;
  struct stat info {};
};

FileBytes readFile(const std::string& path) {
  FileBytes file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    file.state = errno == ENOENT ? FileBytes::State::Missing : FileBytes::State::Unusable;
    return file;
  }
  file.state = FileBytes::State::Unusable;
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

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A read-only file stays read-only for every user, the superuser included.
bool writable(const std::string& path, const struct stat& info) {
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::access(path.c_str(), W_OK) == 0;
}

// Writes `bytes` to a new file beside `target` and renames it over `target`. The new file
// gets the old one's permissions (and owner, where allowed), or those of a newly created
// file when there was none.
bool replaceFile(const std::string& target, std::string_view bytes, const struct stat* old) {
  const std::string folder = folderOf(target);
  const std::string name = target.substr(target.rfind('/') + 1);
  static std::atomic<unsigned> serial{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    temp = folder + "/." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" +
           std::to_string(now % 1000000) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, old ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  if (old) {
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Not allowed to give the file away; it stays ours with the old permission bits.
    }
    ok = ::fchmod(fd, old->st_mode & 07777) == 0;
  }
  ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// The file a write ends up in: the path itself, or where it leads when it is a symbolic link
// (so the link is kept).
std::string writeTarget(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

}  // namespace

FileAccess::Contents PosixFileAccess::read(const std::string& path) {
  FileBytes file = readFile(path);
  return {file.state, std::move(file.bytes)};
}

FileAccess::Replaced PosixFileAccess::replace(const std::string& path, std::string_view bytes) {
  const std::string target = writeTarget(path);
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return Replaced::Failed;
  if (exists && !S_ISREG(info.st_mode)) return Replaced::Failed;
  if (exists && !writable(target, info)) return Replaced::ReadOnly;
  return replaceFile(target, bytes, exists ? &info : nullptr) ? Replaced::Done : Replaced::Failed;
}

}  // namespace qelvo::platform

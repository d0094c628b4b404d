#include "platform/linux/posix_file_access.h"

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

// ".<name>.<pid>-<serial>-<time>.tmp": the temporary file of a write of <name>.
std::string temporaryName(const std::string& name, unsigned serial) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(serial) + "-" +
         std::to_string(now % 1000000) + ".tmp";
}

// Writes `bytes` to a new file beside `target` and renames it over `target`. The new file
// gets the old one's permissions (and owner, where allowed), or, when there was none, is
// readable and writable by its owner only (the settings file holds the idle lock's hash).
bool replaceFile(const std::string& target, const std::function<bool(const FileAccess::Write&)>& fill,
                 const struct stat* old) {
  const std::string folder = folderOf(target);
  const std::string name = target.substr(target.rfind('/') + 1);
  static std::atomic<unsigned> serial{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = folder + "/" + temporaryName(name, serial++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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
  ok = ok && fill([fd](std::span<const std::uint8_t> piece) {
         return writeAll(fd, std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()));
       });
  ok = ok && ::fsync(fd) == 0;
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

// The process that made `entry` when it is the temporary file of a write of `name`, else 0.
pid_t writerOf(std::string_view entry, std::string_view name) {
  const std::string_view suffix = ".tmp";
  if (entry.size() < name.size() + 2 + suffix.size() || entry[0] != '.' || entry.substr(1, name.size()) != name ||
      entry[1 + name.size()] != '.' || entry.substr(entry.size() - suffix.size()) != suffix)
    return 0;
  const std::string_view middle = entry.substr(name.size() + 2, entry.size() - name.size() - 2 - suffix.size());
  // <pid>-<serial>-<time>, three runs of digits
  int runs = 0;
  std::size_t digits = 0;
  for (const char c : middle) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '-' && digits > 0 && runs < 2) {
      ++runs;
      digits = 0;
    } else {
      return 0;
    }
  }
  if (runs != 2 || digits == 0) return 0;
  const std::string_view pid = middle.substr(0, middle.find('-'));
  if (pid.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

// Removes the temporary files that writes of `name` left in `folder` when their process was
// ended before it could put them in place or remove them. A file whose process still runs
// (or whose number now belongs to another process) is left alone.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t writer = writerOf(entry->d_name, name);
    if (writer <= 0 || writer == self) continue;
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace

FileAccess::Contents PosixFileAccess::read(const std::string& path) {
  FileBytes file = readFile(path);
  return {file.state, std::move(file.bytes)};
}

FileAccess::Replaced PosixFileAccess::replace(const std::string& path, std::string_view bytes) {
  return replaceInPieces(path, [bytes](const Write& write) {
    return write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  });
}

FileAccess::Replaced PosixFileAccess::replaceInPieces(const std::string& path,
                                                      const std::function<bool(const Write&)>& fill) {
  const std::string target = writeTarget(path);
  if (target.empty()) return Replaced::Failed;
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return Replaced::Failed;
  if (exists && !S_ISREG(info.st_mode)) return Replaced::Failed;
  if (exists && !writable(target, info)) return Replaced::ReadOnly;
  removeStaleTemporaries(folderOf(target), target.substr(target.rfind('/') + 1));
  return replaceFile(target, fill, exists ? &info : nullptr) ? Replaced::Done : Replaced::Failed;
}

}  // namespace qelvo::platform

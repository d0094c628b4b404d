/*
 * Puts new content under a temporary name in the target's own folder and renames it over the
 * target, so a reader finds the old file or the new one, not a half-written one. The caller's fill
 * gets a callback that writes to the temporary file; flushing and closing come before the rename.
 * The temporary name carries the process id, which the cleanup parses back out to find leftovers
 * of processes that are gone, so the code that builds names and the code that parses them must
 * agree on the format.
 */
#include "platform/linux/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string_view>

namespace qelvo::platform::posix {
namespace {

// write may take fewer bytes than it was given, so the rest is offered again until nothing is
// left.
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

// ".<name>.<pid>-<serial>-<time>.tmp": the temporary file of a write of <name>.
std::string temporaryName(const std::string& name, unsigned serial) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(serial) + "-" +
         std::to_string(now % 1000000) + ".tmp";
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
  // Length of the current run of digits; a dash is accepted only after a digit and at most twice,
  // so "812-0-55" passes and "812--55" does not.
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
  // Nine digits fit in pid_t and keep std::stol from throwing on a file name that merely looks
  // like ours.
  if (pid.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

}  // namespace

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool replaceFile(const std::string& target, const std::function<bool(const FileAccess::Write&)>& fill,
                 const struct stat* old, mode_t mode) {
  const std::string folder = folderOf(target);
  const std::string name = target.substr(target.rfind('/') + 1);
  static std::atomic<unsigned> serial{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = folder + "/" + temporaryName(name, serial++);
    // While replacing a file the new one starts as 0600, so nobody else can open it before the old
    // owner and permissions are set.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, old ? 0600 : mode);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  if (!old && (mode & S_IXUSR) != 0) {
    // A program stays a program for its owner, whatever the umask took away.
    struct stat made {};
    ok = ::fstat(fd, &made) == 0 &&
         ((made.st_mode & S_IXUSR) != 0 || ::fchmod(fd, (made.st_mode & 07777) | S_IXUSR) == 0);
  }
  if (old) {
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Not allowed to give the file away; it stays ours with the old permission bits.
    }
    // Comes after fchown, because a change of owner can clear the set-user-ID and set-group-ID
    // bits.
    ok = ::fchmod(fd, old->st_mode & 07777) == 0;
  }
  ok = ok && fill([fd](std::span<const std::uint8_t> piece) {
         return writeAll(fd, std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()));
       });
  ok = ok && ::fsync(fd) == 0;
  // close stands first in the expression so that the descriptor is closed even when an earlier
  // step failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename is a change to the folder, so the folder needs its own flush for the new name to
  // survive a power cut.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void removeStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t writer = writerOf(entry->d_name, name);
    if (writer <= 0 || writer == self) continue;
    // Signal 0 sends nothing and just asks whether the process exists; ESRCH alone means it is
    // gone, while EPERM means it runs under another user.
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace qelvo::platform::posix

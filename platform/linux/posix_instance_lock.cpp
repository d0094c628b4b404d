#include "platform/linux/posix_instance_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace qelvo::platform {
namespace {

// A folder only this user may use: it is ours, a real folder (not a link), and nobody else
// may write or look into it.
bool privateFolder(const std::string& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 077) == 0;
}

std::string runtimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    struct stat info {};
    if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()) return runtime;
  }
  const std::string own = "/tmp/qelvo-" + std::to_string(::getuid());
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return privateFolder(own) ? own : std::string();
}

bool lockRange(int fd, short type, off_t start, off_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  return ::fcntl(fd, F_SETLK, &range) == 0;
}

// Locks of other processes in [start, end) (end 0: to the end of any file), each copy's on a
// byte of its own. Each lock the system reports splits the range: what lies before it is
// counted the same way, and the search goes on after it.
int countLocks(int fd, off_t start, off_t end, int depth = 0) {
  int count = 0;
  while (depth < 32 && (end == 0 || start < end)) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = end == 0 ? 0 : end - start;
    if (::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type == F_UNLCK) break;
    if (probe.l_start > start) count += countLocks(fd, start, probe.l_start, depth + 1);
    ++count;
    if (probe.l_len <= 0) break;  // not one of ours: it reaches to the end
    start = probe.l_start + probe.l_len;
  }
  return count;
}

}  // namespace

PosixInstanceLock::~PosixInstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string PosixInstanceLock::lockFilePath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  const std::string folder = runtimeFolder();
  return folder.empty() ? std::string() : folder + "/qelvo-instance-" + name + ".lock";
}

InstanceLock::State PosixInstanceLock::acquire(const std::string& name, std::chrono::milliseconds patience) {
  if (fd_ < 0) {
    const std::string path = lockFilePath(name);
    if (path.empty()) return State::Unavailable;
    // Close-on-exec: a program this one starts is a process of its own, with locks of its own.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat info {};
    if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid())) {
      ::close(fd_);
      fd_ = -1;
    }
    if (fd_ < 0 || !lockRange(fd_, F_RDLCK, static_cast<off_t>(::getpid()), 1)) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
      return State::Unavailable;
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (lockRange(fd_, F_WRLCK, 0, 1)) {
      held_ = true;
      return State::Held;
    }
    if (errno != EACCES && errno != EAGAIN) return State::Unavailable;
    if (std::chrono::steady_clock::now() >= deadline) return State::Taken;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int PosixInstanceLock::otherCopies() {
  if (fd_ < 0) return 0;
  // A process never sees its own locks here.
  return countLocks(fd_, 1, 0);
}

void PosixInstanceLock::release() {
  if (fd_ >= 0 && held_) lockRange(fd_, F_UNLCK, 0, 1);
  held_ = false;
}

}  // namespace qelvo::platform

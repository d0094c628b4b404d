#include "platform/linux/posix_executable_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qelvo::platform {

ExecutableFiles::Written PosixExecutableFiles::write(const std::string& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) return errno == ETXTBSY ? Written::Busy : Written::Failed;
  bool ok = true;
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    if ((info.st_mode & S_IXUSR) == 0) ok = ::fchmod(fd, (info.st_mode & 07777) | S_IXUSR) == 0;
  } else {
    ok = false;
  }
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ok = (::close(fd) == 0) && ok;
  return ok ? Written::Done : Written::Failed;
}

}  // namespace qelvo::platform

#include "platform/linux/proc_process_snapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

namespace qelvo::platform {
namespace {

std::string baseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Target of a symbolic link, or empty.
std::string readLink(const std::string& path) {
  std::string buffer(512, '\0');
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      return buffer;
    }
    if (buffer.size() >= 65536) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// Whole content of a small /proc file, or empty.
std::string readSmallFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string content;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0 || content.size() > 65536) break;
    content.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

// The kernel marks the link of an executable that was removed or replaced while running with
// " (deleted)"; the process still runs that file, so its name is the part before the mark.
std::string exeTargetName(const std::string& target) {
  constexpr std::string_view mark = " (deleted)";
  std::string_view path = target;
  if (path.size() > mark.size() && path.ends_with(mark)) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) path.remove_suffix(mark.size());
  }
  return baseName(path);
}

// The parent's process id from a process folder's stat line ("pid (name) state ppid ..."), or
// 0. The name may hold blanks and parentheses, so the fields are counted after its last ')'.
long parentOf(const std::string& processFolder) {
  const std::string stat = readSmallFile(processFolder + "/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  const char* fields = stat.c_str() + close + 1;
  char state = 0;
  long parent = 0;
  return std::sscanf(fields, " %c %ld", &state, &parent) == 2 ? parent : 0;
}

// True when the process runs the very file its parent runs: a child forked by that program
// that has not yet started another one (it does so at once, or ends). It is not a second
// copy, although its executable is the parent's until then.
bool forkedChild(const std::string& root, const std::string& processFolder) {
  const long parent = parentOf(processFolder);
  if (parent <= 0) return false;
  struct stat child {};
  struct stat parents {};
  return ::stat((processFolder + "/exe").c_str(), &child) == 0 &&
         ::stat((root + "/" + std::to_string(parent) + "/exe").c_str(), &parents) == 0 &&
         child.st_dev == parents.st_dev && child.st_ino == parents.st_ino;
}

bool isProcessFolder(const char* name) {
  if (!*name) return false;
  for (const char* p = name; *p; ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  return true;
}

}  // namespace

ProcProcessSnapshot::ProcProcessSnapshot(std::string procRoot) : root_(std::move(procRoot)) {}

std::string ProcProcessSnapshot::nameOf(const std::string& processFolder) {
  if (const std::string target = readLink(processFolder + "/exe"); !target.empty()) return exeTargetName(target);
  if (const std::string cmdline = readSmallFile(processFolder + "/cmdline"); !cmdline.empty()) {
    const std::string argv0 = cmdline.substr(0, cmdline.find('\0'));
    if (!argv0.empty()) return baseName(argv0);
  }
  std::string comm = readSmallFile(processFolder + "/comm");
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  return comm;
}

std::vector<std::string> ProcProcessSnapshot::executableNames() {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(root_.c_str()), &::closedir);
  if (!dir) return names;
  const std::string own = ownFileName();
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!isProcessFolder(entry->d_name)) continue;
    // A process that ended between the listing and the reading leaves an empty name; it
    // keeps its place so the order stays the listing's. So does a forked child of a process
    // of this program's name, which would otherwise count as another copy of it.
    const std::string folder = root_ + "/" + entry->d_name;
    std::string name = nameOf(folder);
    if (!name.empty() && name == own && forkedChild(root_, folder)) name.clear();
    names.push_back(std::move(name));
  }
  return names;
}

std::string ProcProcessSnapshot::ownFileName() { return nameOf(root_ + "/self"); }

}  // namespace qelvo::platform

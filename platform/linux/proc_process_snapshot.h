#pragma once
#include <string>
#include <vector>

#include "platform/process_snapshot.h"

namespace qelvo::platform {

// Process snapshot from /proc: one entry per numeric folder, in the order the kernel lists
// them. The name of an entry is the file name of /proc/PID/exe, or of argv[0] when that link
// cannot be read (another user's process), or the kernel's short name (kernel threads). A
// child that runs its parent's very executable (forked, not yet turned into another program,
// as while a library starts a helper) is no copy of its own: its name is left empty when it
// is this program's.
class ProcProcessSnapshot : public ProcessSnapshot {
 public:
  explicit ProcProcessSnapshot(std::string procRoot = "/proc");
  std::vector<std::string> executableNames() override;
  std::string ownFileName() override;

  // Name of one process folder (e.g. "/proc/1234"); empty when nothing can be read.
  static std::string nameOf(const std::string& processFolder);

 private:
  std::string root_;
};

}  // namespace qelvo::platform

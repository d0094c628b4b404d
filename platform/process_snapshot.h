#pragma once
#include <string>
#include <vector>

namespace qelvo::platform {

class ProcessSnapshot {
 public:
  virtual ~ProcessSnapshot() = default;
  // Executable file names (no folder) of all running processes, in snapshot order;
  // empty when no snapshot can be taken.
  virtual std::vector<std::string> executableNames() = 0;
  // File name of the running program's own executable.
  virtual std::string ownFileName() = 0;
};

}  // namespace qelvo::platform

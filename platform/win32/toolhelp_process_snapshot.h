#pragma once
#include "platform/process_snapshot.h"

namespace qelvo::platform {

// The system's process snapshot (CreateToolhelp32Snapshot, Process32FirstW / Process32NextW):
// each entry's executable file name, in the snapshot's order.
class ToolhelpProcessSnapshot : public ProcessSnapshot {
 public:
  std::vector<std::string> executableNames() override;
  // The part of the module path (GetModuleFileNameW) after its last backslash.
  std::string ownFileName() override;
};

}  // namespace qelvo::platform

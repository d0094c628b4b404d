#pragma once
#include "platform/program_files.h"

namespace qelvo::platform {

// open(O_CREAT | O_TRUNC), write, fchmod(u+x): a file a running program was started from
// cannot be opened for writing (ETXTBSY) and stays as it was.
class PosixExecutableFiles : public ExecutableFiles {
 public:
  Written write(const std::string& path, std::span<const std::uint8_t> bytes) override;
};

}  // namespace qelvo::platform

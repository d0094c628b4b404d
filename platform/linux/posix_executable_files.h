#pragma once
#include "platform/program_files.h"

namespace qelvo::platform {

// A temporary file beside the name (O_EXCL, O_NOFOLLOW), written, flushed, made executable
// and renamed over the name. A program that runs from the old file goes on running it.
class PosixExecutableFiles : public ExecutableFiles {
 public:
  Written write(const std::string& path, std::span<const std::uint8_t> bytes) override;
  bool holds(const std::string& path, std::span<const std::uint8_t> bytes) override;
};

}  // namespace qelvo::platform

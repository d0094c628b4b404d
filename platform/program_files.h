#pragma once
// Writing a program's executable file, and starting a program as a process of its own.
#include <cstdint>
#include <span>
#include <string>

namespace qelvo::platform {

class ExecutableFiles {
 public:
  enum class Written {
    Done,
    Busy,    // the file is the image of a running program and cannot be changed
    Failed,  // no file could be made or written there
  };
  virtual ~ExecutableFiles() = default;
  // Creates the file at `path`, or truncates it when it exists, writes `bytes` and makes it
  // executable for its owner. Busy and a failure to open leave an existing file as it was.
  virtual Written write(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
};

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts the program file at `path` (the path as it stands, never split at blanks) as a new,
  // independent process with no arguments, this process's environment and current folder.
  // Returns at once, without waiting for the program; false when it could not be started.
  virtual bool start(const std::string& path) = 0;
};

}  // namespace qelvo::platform

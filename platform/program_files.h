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
    Busy,    // the system keeps a running program's file from being replaced
    Failed,  // no complete file could be made and put there
  };
  virtual ~ExecutableFiles() = default;
  // Puts a file holding exactly `bytes`, executable for its owner, at `path`: the bytes go to
  // a new file in the same folder, are flushed to disk and only then take the name. A
  // symbolic link at `path` is replaced, never followed. On anything but Done whatever was at
  // `path` is as it was, and no part-written file is left behind (a full disk included).
  virtual Written write(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
  // Whether `path` is a regular file (not a link) that its user may run and that holds
  // exactly `bytes`.
  virtual bool holds(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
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

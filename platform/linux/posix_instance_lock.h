#pragma once
#include "platform/instance_lock.h"

namespace qelvo::platform {

// Record locks (fcntl) on one file per program name in the user's runtime folder
// ($XDG_RUNTIME_DIR, else a folder of the user's own in /tmp): byte 0 is the lock, and every
// copy holds a shared lock on the byte at its process id, which is how the copies are counted.
// The kernel drops a process's record locks when it ends, so nothing is ever left behind.
class PosixInstanceLock : public InstanceLock {
 public:
  PosixInstanceLock() = default;
  ~PosixInstanceLock() override;
  PosixInstanceLock(const PosixInstanceLock&) = delete;
  PosixInstanceLock& operator=(const PosixInstanceLock&) = delete;

  State acquire(const std::string& name, std::chrono::milliseconds patience) override;
  int otherCopies() override;
  void release() override;

  // The lock file for a program name, in the runtime folder; empty where there is none.
  static std::string lockFilePath(const std::string& name);

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace qelvo::platform

#pragma once
#include "platform/instance_lock.h"

namespace qelvo::platform {

// Named mutexes of the session (Local\): "qelvo-instance-<name>" is the lock, and every copy
// holds "qelvo-copy-<name>-<process id>" for its life, which is how the copies are counted
// (the processes of that executable name in the snapshot whose mutex exists). The system
// drops a process's handles when it ends, however it ends, and a mutex goes with its last one.
class Win32InstanceLock : public InstanceLock {
 public:
  Win32InstanceLock() = default;
  ~Win32InstanceLock() override;
  Win32InstanceLock(const Win32InstanceLock&) = delete;
  Win32InstanceLock& operator=(const Win32InstanceLock&) = delete;

  State acquire(const std::string& name, std::chrono::milliseconds patience) override;
  int otherCopies() override;
  void release() override;

 private:
  std::string name_;
  void* lock_ = nullptr;  // HANDLE
  void* copy_ = nullptr;  // HANDLE
  bool held_ = false;
};

}  // namespace qelvo::platform

#pragma once
// Which of several copies of a program that start at the same moment goes on: every copy
// makes itself known under the program's file name, and the one that holds the lock of that
// name runs. The lock is the process's for its life, and goes with it however it ends (the
// system releases it). A named mutex serves on Windows.
#include <chrono>
#include <string>

namespace qelvo::platform {

class InstanceLock {
 public:
  enum class State {
    Held,         // this process holds it, until release() or its end
    Taken,        // another copy held it all the time this process waited
    Unavailable,  // no lock can be made here; the guard goes by its count alone
  };
  virtual ~InstanceLock() = default;
  // Makes this process known as a copy of the program `name` (its executable's file name) for
  // the rest of its life, then takes the lock of that name, waiting up to `patience` for a
  // copy that is giving it up.
  virtual State acquire(const std::string& name, std::chrono::milliseconds patience) = 0;
  // How many other processes, alive now, made themselves known as copies of that name
  // (those that did not get the lock included).
  virtual int otherCopies() = 0;
  // Gives the lock up; the process stays known as a copy.
  virtual void release() = 0;
};

}  // namespace qelvo::platform

#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "platform/instance_lock.h"

namespace qelvo::fakes {

// An instance lock that answers as the test says and records what was asked. By default
// this process gets the lock and no other copy is known.
class ScriptedInstanceLock : public platform::InstanceLock {
 public:
  State acquire(const std::string& name, std::chrono::milliseconds patience) override {
    calls.push_back("acquire " + name + " " + std::to_string(patience.count()));
    return state;
  }
  int otherCopies() override {
    calls.push_back("others");
    return others;
  }
  void release() override { calls.push_back("release"); }

  State state = State::Held;
  int others = 0;
  std::vector<std::string> calls;
};

}  // namespace qelvo::fakes

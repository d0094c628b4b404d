#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/process_snapshot.h"

namespace qelvo::fakes {

// A snapshot with fixed contents; counts how often it was taken.
class FixedProcessSnapshot : public platform::ProcessSnapshot {
 public:
  FixedProcessSnapshot(std::vector<std::string> names, std::string own)
      : names_(std::move(names)), own_(std::move(own)) {}
  std::vector<std::string> executableNames() override {
    ++taken;
    return names_;
  }
  std::string ownFileName() override { return own_; }
  int taken = 0;

 private:
  std::vector<std::string> names_;
  std::string own_;
};

}  // namespace qelvo::fakes

#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/master_volume.h"

namespace qelvo::fakes {

// Remembers what was asked of the mixer. open() answers `openResult`; set() and close()
// are recorded whether or not anything is open, so a test sees every call.
class FakeMasterVolume : public platform::MasterVolume {
 public:
  int open(int lineKind) override {
    opened.push_back(lineKind);
    if (onOpen) onOpen();
    isOpen = openResult != 0;
    return openResult;
  }
  void set(unsigned left, unsigned right) override { levels.emplace_back(left, right); }
  void close(int what) override {
    closed.push_back(what);
    isOpen = false;
  }

  int openResult = 1;
  bool isOpen = false;
  std::vector<int> opened;                               // line kinds, one per open()
  std::vector<std::pair<unsigned, unsigned>> levels;     // (left, right), one per set()
  std::vector<int> closed;                               // arguments, one per close()
  std::function<void()> onOpen;
};

}  // namespace qelvo::fakes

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
  platform::MasterOpen open(platform::MasterLine line) override {
    opened.push_back(line);
    if (onOpen) onOpen();
    isOpen = openResult != platform::MasterOpen::Neither;
    return openResult;
  }
  void set(unsigned left, unsigned right) override { levels.emplace_back(left, right); }
  void close(platform::MasterControls what) override {
    closed.push_back(what);
    isOpen = false;
  }

  platform::MasterOpen openResult = platform::MasterOpen::VolumeAndMute;
  bool isOpen = false;
  std::vector<platform::MasterLine> opened;           // line kinds, one per open()
  std::vector<std::pair<unsigned, unsigned>> levels;  // (left, right), one per set()
  std::vector<platform::MasterControls> closed;       // arguments, one per close()
  std::function<void()> onOpen;
};

}  // namespace qelvo::fakes

#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/input_grab.h"

namespace qelvo::fakes {

// Keyboard and pointer that tests hand out: held unless `refuse` says another program holds
// them; `takeAway` loses the hold and announces it.
class FakeInputGrab : public platform::InputGrab {
 public:
  bool hold(std::uintptr_t window) override {
    ++holds;
    if (refuse) return false;
    heldFor = window;
    return true;
  }
  void release() override { heldFor = 0; }
  void setLostHandler(std::function<void()> handler) override { onLost = std::move(handler); }
  void takeAway() {
    heldFor = 0;
    if (onLost) onLost();
  }

  bool refuse = false;
  std::uintptr_t heldFor = 0;
  int holds = 0;
  std::function<void()> onLost;
};

}  // namespace qelvo::fakes

#pragma once
// A player that accepts every clip and plays nothing.

#include "effects/player.h"

namespace qelvo::shell {

class NullPlayer : public effects::Player {
 public:
  bool play(std::span<const std::uint8_t>, bool) override { return true; }
  void stopAll() override {}
};

}  // namespace qelvo::shell

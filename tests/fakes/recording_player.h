#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "effects/player.h"

namespace qelvo::fakes {

// Records the calls made to the effect player, in order: "stop" or "play:<first byte>[:loop]".
// Tests hand out clips whose first byte tells them apart.
class RecordingPlayer : public effects::Player {
 public:
  bool play(std::span<const std::uint8_t> image, bool loop) override {
    images.push_back(image);
    calls.push_back("play:" + (image.empty() ? std::string("empty") : std::to_string(image[0])) +
                    (loop ? ":loop" : ""));
    return !image.empty();
  }
  void stopAll() override { calls.push_back("stop"); }
  std::vector<std::string> calls;
  std::vector<std::span<const std::uint8_t>> images;  // every played image, in order
};

}  // namespace qelvo::fakes

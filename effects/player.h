#pragma once
// The effect player as its callers see it: play a WAV image, stop everything.

#include <cstdint>
#include <span>

namespace qelvo::effects {

class Player {
 public:
  virtual ~Player() = default;
  // Starts the clip in the background; false when the image is not a playable WAV.
  virtual bool play(std::span<const std::uint8_t> image, bool loop = false) = 0;
  // Cuts off every sounding clip; returns at once.
  virtual void stopAll() = 0;
  // Gets an output in this clip's format ready, so that its play starts sooner; a clip that
  // is not a playable WAV is ignored.
  virtual void prepare(std::span<const std::uint8_t> image) { (void)image; }
};

}  // namespace qelvo::effects

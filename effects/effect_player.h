#pragma once
// The board's effect player: each clip streams to its own output from a worker of its own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "effects/player.h"
#include "platform/audio_output.h"

namespace qelvo::effects {

class EffectPlayer final : public Player {
 public:
  explicit EffectPlayer(platform::AudioOutputFactory& outputs);
  // Stops every clip and waits for every worker.
  ~EffectPlayer() override;
  EffectPlayer(const EffectPlayer&) = delete;
  EffectPlayer& operator=(const EffectPlayer&) = delete;

  // Accepts a linear-PCM WAV image and starts a copy of its samples on a new output in the
  // clip's own format. Returns at once: the output is opened here without waiting for the
  // device, and fed by the clip's worker.
  // A looped clip starts over with no gap until it is stopped. Clips are not stopped by a
  // new play; they sound together.
  bool play(std::span<const std::uint8_t> image, bool loop = false) override;
  // Cuts every sounding clip off (its output is reset, without a fade, also one that is still
  // opening) and returns at once.
  void stopAll() override;
  // The clip's format is kept ready at the outputs.
  void prepare(std::span<const std::uint8_t> image) override;

  // Clips that are sounding now: started, and neither played to their end nor stopped.
  std::size_t soundingCount() const;

 private:
  struct Clip;
  struct Worker {
    std::shared_ptr<Clip> clip;
    std::thread thread;
  };

  void stream(Clip& clip);
  void joinFinishedLocked(std::vector<std::thread>& out);

  platform::AudioOutputFactory& outputs_;
  mutable std::mutex mutex_;  // guards sounding_ and workers_
  std::vector<std::shared_ptr<Clip>> sounding_;
  std::vector<Worker> workers_;  // every worker not yet joined
};

}  // namespace qelvo::effects

#pragma once
// The master volume on the sound server's default sink. Each open() connects, set() writes
// the sink's channel volumes and waits until the server has taken them, close() disconnects:
// nothing stays connected between calls. Every call gives up after a short deadline, so an
// absent or unresponsive server costs at most that long and open() then returns 0.
#include <pulse/channelmap.h>
#include <pulse/volume.h>

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/master_volume.h"

struct pa_mainloop;
struct pa_context;
struct pa_operation;

namespace qelvo::platform {

class PulseMasterVolume : public MasterVolume {
 public:
  explicit PulseMasterVolume(std::chrono::milliseconds deadline = std::chrono::milliseconds(500));
  ~PulseMasterVolume() override;
  PulseMasterVolume(const PulseMasterVolume&) = delete;
  PulseMasterVolume& operator=(const PulseMasterVolume&) = delete;

  // Only the speakers line exists here; a sink always has both volume and mute, so the
  // result is VolumeAndMute when the default sink was found and Neither otherwise.
  MasterOpen open(MasterLine line) override;
  void set(unsigned left, unsigned right) override;
  // Volume and mute share one connection, which any close ends.
  void close(MasterControls what) override;

  // Raw mixer level 0 … 65535 to a sink volume: level × PA_VOLUME_NORM / 65535, rounded.
  static pa_volume_t toPulse(unsigned level);
  // One volume per channel of the map: left channels take the left level, right channels
  // the right level; a one-channel sink takes the left level; any other channel (centre,
  // LFE, mono or auxiliary in a multi-channel map) takes the mean of the two.
  static pa_cvolume channelVolumes(const pa_channel_map& map, unsigned left, unsigned right);

 private:
  using Clock = std::chrono::steady_clock;
  bool runUntil(const std::function<bool()>& done, Clock::time_point deadline);
  bool finish(pa_operation* op, const bool& done, Clock::time_point deadline);

  std::chrono::milliseconds deadline_;
  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  std::uint32_t sinkIndex_ = 0;
  pa_channel_map map_{};
};

}  // namespace qelvo::platform

#pragma once
// How much of a clip the sound server holds for one of our playback streams.
//
// The stream's own queue is deep, so the server asks for more only a few times a second and
// our threads sleep in between; the sink itself keeps running at a small latency, and a stop
// throws away what the server holds (flush), so neither the start nor the end of a clip waits
// for the queue.

#include <cstdint>

#include <pulse/sample.h>
#include <pulse/def.h>

namespace qelvo::platform::pulse {

inline constexpr pa_usec_t kPlaybackQueueUs = 250'000;    // queued ahead of the sink
inline constexpr pa_usec_t kPlaybackRequestUs = 100'000;  // refilled in steps of this much

inline pa_buffer_attr playbackBufferAttr(const pa_sample_spec& spec) {
  pa_buffer_attr attr;
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kPlaybackQueueUs, &spec));
  // Playing starts once the target is queued, which the first write does at once. (No
  // prebuffering at all would keep the server from ever reporting a drain as complete.)
  attr.prebuf = static_cast<std::uint32_t>(-1);
  attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kPlaybackRequestUs, &spec));
  attr.fragsize = static_cast<std::uint32_t>(-1);
  return attr;
}

}  // namespace qelvo::platform::pulse

/*
 * Sets the volume of the server's default sink over a connection of its own, separate from the one
 * used for playback. The main loop here has no thread: it turns only inside runUntil, on the
 * caller's thread, so callbacks run only during open and set. open connects, looks up the sink and
 * keeps its index and channel map; set uses these until close drops the connection. Each of open
 * and set has one deadline for the whole call, after which it gives up.
 */
#include "platform/pulse/pulse_master_volume.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include "platform/pulse/pulse_log.h"

namespace qelvo::platform {
namespace {

// Centre, low-frequency and other positions count as neither left nor right; channelVolumes gives
// them the middle level.
bool isLeft(pa_channel_position_t p) {
  switch (p) {
    case PA_CHANNEL_POSITION_FRONT_LEFT:
    case PA_CHANNEL_POSITION_REAR_LEFT:
    case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_LEFT:
    case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
    case PA_CHANNEL_POSITION_TOP_REAR_LEFT: return true;
    default: return false;
  }
}

bool isRight(pa_channel_position_t p) {
  switch (p) {
    case PA_CHANNEL_POSITION_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_REAR_RIGHT:
    case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_RIGHT:
    case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_TOP_REAR_RIGHT: return true;
    default: return false;
  }
}

// Filled by the callback in open. `done` marks the end of the answer, `found` that a sink came
// with it; an error ends the answer with `found` still false.
struct SinkLookup {
  bool done = false;
  bool found = false;
  std::uint32_t index = 0;
  pa_channel_map map{};
};

}  // namespace

PulseMasterVolume::PulseMasterVolume(std::chrono::milliseconds deadline) : deadline_(deadline) {}

PulseMasterVolume::~PulseMasterVolume() { close(MasterControls::VolumeAndMute); }

// Maps 0..65535 onto 0..PA_VOLUME_NORM (65536), so full level is exactly the server's 100 %;
// larger levels are cut to 65535. For example 32768 gives 32768.50001, rounded to 32769. The
// doubled product does not fit in 32 bits, hence the 64-bit type.
pa_volume_t PulseMasterVolume::toPulse(unsigned level) {
  if (level > 65535) level = 65535;
  const std::uint64_t scaled = std::uint64_t{level} * PA_VOLUME_NORM;
  return static_cast<pa_volume_t>((scaled * 2 + 65535) / (2 * 65535));  // halves up
}

pa_cvolume PulseMasterVolume::channelVolumes(const pa_channel_map& map, unsigned left, unsigned right) {
  pa_cvolume v;
  pa_cvolume_init(&v);
  v.channels = map.channels;
  // The mean, halves up: left 100 and right 201 give 302 / 2 = 151.
  const unsigned middle = (left + right + 1) / 2;
  for (unsigned i = 0; i < map.channels && i < PA_CHANNELS_MAX; ++i) {
    unsigned level = middle;
    // A mono sink follows the left level alone; the right one is ignored.
    if (map.channels == 1 || isLeft(map.map[i])) {
      level = left;
    } else if (isRight(map.map[i])) {
      level = right;
    }
    v.values[i] = toPulse(level);
  }
  return v;
}

// Turns the loop one round at a time and checks the condition before each, so a condition that
// already holds succeeds even after the deadline. False on timeout or a loop error.
bool PulseMasterVolume::runUntil(const std::function<bool()>& done, Clock::time_point deadline) {
  while (!done()) {
    const auto now = Clock::now();
    if (now >= deadline) return false;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    // The added microsecond makes up for the cut-off fraction and keeps the poll from getting a
    // zero timeout.
    if (pa_mainloop_prepare(loop_, static_cast<int>(left) + 1) < 0) return false;
    if (pa_mainloop_poll(loop_) < 0) return false;
    if (pa_mainloop_dispatch(loop_) < 0) return false;
  }
  return true;
}

// Takes over the reference to `op`; a null one, from a request that could not be sent, counts as
// failed. `done` is a reference because the callback sets it while runUntil turns the loop. A lost
// connection also ends the wait.
bool PulseMasterVolume::finish(pa_operation* op, const bool& done, Clock::time_point deadline) {
  if (op == nullptr) return false;
  const bool ok = runUntil(
      [&] {
        return done || pa_operation_get_state(op) != PA_OPERATION_RUNNING ||
               !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
      },
      deadline);
  // `done` and the callback's other data live on the caller's stack, so no callback may come once
  // this has returned.
  if (!ok || !done) pa_operation_cancel(op);  // no callback after this
  pa_operation_unref(op);
  return ok && done;
}

MasterOpen PulseMasterVolume::open(MasterLine line) {
  // Opening again starts afresh: the old connection and sink go first, even when the line turns
  // out not to be supported.
  close(MasterControls::VolumeAndMute);
  if (line != MasterLine::Speakers) return MasterOpen::Neither;
  const auto deadline = Clock::now() + deadline_;

  loop_ = pa_mainloop_new();
  if (loop_ == nullptr) return MasterOpen::Neither;
  context_ = pa_context_new(pa_mainloop_get_api(loop_), "Qelvo");
  // Never start a sound server on our own: no server means no volume to set.
  if (context_ == nullptr || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    qCInfo(pulse::lcPulse, "master volume: cannot reach the sound server");
    close(MasterControls::VolumeAndMute);
    return MasterOpen::Neither;
  }
  const bool ready = runUntil(
      [&] {
        const auto s = pa_context_get_state(context_);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
      },
      deadline);
  if (!ready || pa_context_get_state(context_) != PA_CONTEXT_READY) {
    qCInfo(pulse::lcPulse, ready ? "master volume: the sound server refused the connection"
                                 : "master volume: the sound server did not answer in time");
    close(MasterControls::VolumeAndMute);
    return MasterOpen::Neither;
  }

  SinkLookup lookup;
  pa_operation* op = pa_context_get_sink_info_by_name(
      context_, "@DEFAULT_SINK@",
      [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        auto* l = static_cast<SinkLookup*>(data);
        // The callback comes once with the sink and once more to end the list, or just once with
        // an error; only the ending call sets `done`.
        if (eol != 0 || info == nullptr) {
          l->done = true;
          return;
        }
        l->found = true;
        l->index = info->index;
        l->map = info->channel_map;
      },
      &lookup);
  if (!finish(op, lookup.done, deadline) || !lookup.found || lookup.map.channels == 0) {
    qCInfo(pulse::lcPulse, "master volume: no default output device");
    close(MasterControls::VolumeAndMute);
    return MasterOpen::Neither;
  }
  // Kept by index, so set() stays with this sink even if another becomes the default; a new open
  // follows the change.
  sinkIndex_ = lookup.index;
  map_ = lookup.map;
  return MasterOpen::VolumeAndMute;
}

// Does nothing unless open succeeded. Blocks until the server answers, the connection fails or the
// deadline passes, and does not report a failure.
void PulseMasterVolume::set(unsigned left, unsigned right) {
  if (context_ == nullptr) return;
  const auto deadline = Clock::now() + deadline_;
  const pa_cvolume volume = channelVolumes(map_, left, right);
  bool done = false;
  pa_operation* op = pa_context_set_sink_volume_by_index(
      context_, sinkIndex_, &volume, [](pa_context*, int, void* data) { *static_cast<bool*>(data) = true; }, &done);
  // Wait for the server's answer, so the change is not lost when close() disconnects.
  finish(op, done, deadline);
}

// Closes everything whichever controls are named, and may be called repeatedly. The context goes
// before the loop, whose API it uses.
void PulseMasterVolume::close(MasterControls) {
  if (context_ != nullptr) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  if (loop_ != nullptr) {
    pa_mainloop_free(loop_);
    loop_ = nullptr;
  }
  map_ = pa_channel_map{};
}

}  // namespace qelvo::platform

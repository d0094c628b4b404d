#include "platform/pulse/pulse_audio_output.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <pulse/stream.h>

#include "platform/pulse/playback_buffer.h"
#include "platform/pulse/pulse_connection.h"
#include "platform/pulse/pulse_log.h"

namespace qelvo::platform {
namespace {

using pulse::PulseConnection;
using Clock = std::chrono::steady_clock;

// A server that does not answer in this time counts as missing.
constexpr auto kOpenTimeout = std::chrono::seconds(2);
// At most this many of our streams wait for the server to answer their creation; a further
// open waits its turn. A server that stops answering then holds no more than these few,
// whatever is played meanwhile.
constexpr int kMaxUnanswered = 2;

bool sampleSpecOf(const PcmFormat& f, pa_sample_spec& spec) {
  switch (f.bitsPerSample) {
    case 8: spec.format = PA_SAMPLE_U8; break;
    case 16: spec.format = PA_SAMPLE_S16LE; break;
    case 24: spec.format = PA_SAMPLE_S24LE; break;
    case 32: spec.format = PA_SAMPLE_S32LE; break;
    default: return false;
  }
  spec.rate = f.samplesPerSecond;
  spec.channels = static_cast<std::uint8_t>(f.channels);
  return pa_sample_spec_valid(&spec) != 0;
}

// A stream that nobody wants any more, whose creation the server has not answered yet. Once
// the server answers, it is ended there at once. The callback holds our reference.
void onEndedState(pa_stream* s, void*) {
  const pa_stream_state_t state = pa_stream_get_state(s);
  if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
    pa_stream_set_state_callback(s, nullptr, nullptr);
    pa_stream_unref(s);
  }
}

void onAbandonedState(pa_stream* s, void* connection) {
  const pa_stream_state_t state = pa_stream_get_state(s);
  if (state == PA_STREAM_CREATING || state == PA_STREAM_UNCONNECTED) return;
  static_cast<PulseConnection*>(connection)->streamAnswered();
  if (state == PA_STREAM_READY) {
    pa_stream_set_state_callback(s, &onEndedState, nullptr);
    pa_stream_disconnect(s);  // → terminated, where onEndedState lets go
    return;
  }
  onEndedState(s, nullptr);
}

class PulseAudioOutput : public AudioOutput {
 public:
  PulseAudioOutput(std::shared_ptr<PulseConnection> connection, std::string sink, const pa_sample_spec& spec,
                   const pa_channel_map& map, Clock::time_point deadline)
      : connection_(std::move(connection)),
        sink_(std::move(sink)),
        spec_(spec),
        map_(map),
        deadline_(deadline),
        frameBytes_(pa_frame_size(&spec)) {}

  ~PulseAudioOutput() override {
    PulseConnection::Lock lock(*connection_);
    if (!stream_) return;
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    if (!answered_) {
      // Still being created (the server may be stalled): it cannot be ended before the
      // server has answered, so it is ended when it does.
      pa_stream_set_state_callback(stream_, &onAbandonedState, connection_.get());
      return;
    }
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    if (pa_stream_get_state(stream_) == PA_STREAM_READY) pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }

  // Asks the server for the stream when it is connected and it is our turn; never waits.
  // Lock held by the caller.
  void tryConnect() {
    if (stream_ || reset_ || failed_) return;
    pa_context* context = connection_->context();
    if (!context || connection_->unanswered() >= kMaxUnanswered) return;
    stream_ = pa_stream_new(context, "effect", &spec_, &map_);
    if (!stream_) {
      failed_ = true;
      return;
    }
    pa_stream_set_state_callback(stream_, &PulseAudioOutput::onState, this);
    pa_stream_set_write_callback(stream_, &PulseAudioOutput::onWritable, this);
    pa_buffer_attr attr = pulse::playbackBufferAttr(spec_);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, sink_.empty() ? nullptr : sink_.c_str(), &attr, flags, nullptr, nullptr) <
        0) {
      pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pa_stream_unref(stream_);
      stream_ = nullptr;
      failed_ = true;
      return;
    }
    answered_ = false;
    connection_->streamAsked();
  }

  bool write(const std::uint8_t* data, std::size_t size) override {
    PulseConnection::Lock lock(*connection_);
    if (!ready()) return false;
    while (size > 0) {
      if (!usable()) return false;
      std::size_t room = pa_stream_writable_size(stream_);
      if (room == static_cast<std::size_t>(-1)) return false;
      room -= room % frameBytes_;
      if (room == 0) {
        connection_->wait();
        continue;
      }
      const std::size_t n = std::min(room, size);
      // The server library copies the bytes: the caller's buffer is free at once.
      if (pa_stream_write(stream_, data, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return false;
      data += n;
      size -= n;
    }
    return usable();
  }

  void drain() override {
    PulseConnection::Lock lock(*connection_);
    if (!ready()) return;
    bool done = false;
    Wake wake{connection_.get(), &done};
    pa_operation* op = pa_stream_drain(stream_, &PulseAudioOutput::onDrained, &wake);
    if (!op) return;
    while (!done && usable() && pa_operation_get_state(op) == PA_OPERATION_RUNNING) connection_->wait();
    if (!done) pa_operation_cancel(op);
    pa_operation_unref(op);
  }

  void reset() override {
    PulseConnection::Lock lock(*connection_);
    if (reset_) return;
    reset_ = true;
    // Throw away what the server holds of this stream, so it falls silent now.
    if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY) {
      if (pa_operation* op = pa_stream_flush(stream_, nullptr, nullptr)) pa_operation_unref(op);
      if (pa_operation* op = pa_stream_cork(stream_, 1, nullptr, nullptr)) pa_operation_unref(op);
    }
    connection_->signal();
  }

 private:
  struct Wake {
    PulseConnection* connection;
    bool* done;
  };

  // Waits until the stream is ready to take samples, connecting to the server and asking for
  // the stream first where that has not happened yet. False when it failed, was reset, or
  // the open deadline passed. Lock held.
  bool ready() {
    for (;;) {
      if (reset_ || failed_) return false;
      if (!stream_) {
        if (!connection_->readyContext(deadline_)) return false;
        tryConnect();
        if (stream_ || failed_) continue;
        // Waiting for our turn: earlier streams still wait for the server's answer.
        if (Clock::now() >= deadline_) {
          qCInfo(pulse::lcPulse, "the sound server did not answer earlier streams in time");
          return false;
        }
        connection_->wait(deadline_);
        continue;
      }
      const pa_stream_state_t s = pa_stream_get_state(stream_);
      if (s == PA_STREAM_READY) return true;
      if (!PA_STREAM_IS_GOOD(s) || Clock::now() >= deadline_) {
        qCInfo(pulse::lcPulse, "the sound server refused a playback stream or did not start it in time");
        failed_ = true;
        return false;
      }
      connection_->wait(deadline_);
    }
  }

  bool usable() const { return !reset_ && stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY; }

  static void onState(pa_stream* s, void* self) {
    auto* o = static_cast<PulseAudioOutput*>(self);
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (!o->answered_ && state != PA_STREAM_CREATING && state != PA_STREAM_UNCONNECTED) {
      o->answered_ = true;
      o->connection_->streamAnswered();
    }
    o->connection_->signal();
  }
  static void onWritable(pa_stream*, std::size_t, void* self) {
    static_cast<PulseAudioOutput*>(self)->connection_->signal();
  }
  static void onDrained(pa_stream*, int, void* userdata) {
    auto* wake = static_cast<Wake*>(userdata);
    *wake->done = true;
    wake->connection->signal();
  }

  std::shared_ptr<PulseConnection> connection_;
  const std::string sink_;  // empty: the default sink
  const pa_sample_spec spec_;
  const pa_channel_map map_;
  const Clock::time_point deadline_;  // for the server to connect and create the stream
  const std::size_t frameBytes_;
  // Guarded by the main loop's lock:
  pa_stream* stream_ = nullptr;
  bool answered_ = true;  // the server has answered the stream's creation
  bool failed_ = false;
  bool reset_ = false;
};

}  // namespace

PulseAudioOutputFactory::PulseAudioOutputFactory(std::string sink)
    : connection_(PulseConnection::shared()), sink_(std::move(sink)) {}

PulseAudioOutputFactory::~PulseAudioOutputFactory() = default;

std::unique_ptr<AudioOutput> PulseAudioOutputFactory::open(const PcmFormat& format) {
  pa_sample_spec spec{};
  pa_channel_map map;
  if (!sampleSpecOf(format, spec) || !pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX))
    return nullptr;
  auto output = std::make_unique<PulseAudioOutput>(connection_, sink_, spec, map, Clock::now() + kOpenTimeout);
  // Where the server is connected, the stream is asked for now, so the server makes it while
  // the caller gets the samples ready; otherwise the first write connects.
  PulseConnection::Lock lock(*connection_);
  output->tryConnect();
  return output;
}

}  // namespace qelvo::platform

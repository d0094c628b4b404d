#include "platform/pulse/pulse_audio_output.h"

#include <algorithm>
#include <chrono>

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

bool sampleFormatOf(const PcmFormat& f, pa_sample_format_t& out) {
  switch (f.bitsPerSample) {
    case 8: out = PA_SAMPLE_U8; return true;
    case 16: out = PA_SAMPLE_S16LE; return true;
    case 24: out = PA_SAMPLE_S24LE; return true;
    case 32: out = PA_SAMPLE_S32LE; return true;
    default: return false;
  }
}

class PulseAudioOutput : public AudioOutput {
 public:
  explicit PulseAudioOutput(std::shared_ptr<PulseConnection> connection)
      : connection_(std::move(connection)) {}

  ~PulseAudioOutput() override {
    PulseConnection::Lock lock(*connection_);
    if (stream_) {
      pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
    }
  }

  // Lock held by the caller.
  bool connect(pa_context* context, const PcmFormat& format, const std::string& sink, Clock::time_point deadline) {
    pa_sample_spec spec{};
    if (!sampleFormatOf(format, spec.format)) return false;
    spec.rate = format.samplesPerSecond;
    spec.channels = static_cast<std::uint8_t>(format.channels);
    if (!pa_sample_spec_valid(&spec)) return false;
    frameBytes_ = pa_frame_size(&spec);

    pa_channel_map map;
    if (!pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX)) return false;
    stream_ = pa_stream_new(context, "effect", &spec, &map);
    if (!stream_) return false;
    pa_stream_set_state_callback(stream_, &PulseAudioOutput::onWake, this);
    pa_stream_set_write_callback(stream_, &PulseAudioOutput::onWritable, this);

    pa_buffer_attr attr = pulse::playbackBufferAttr(spec);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, sink.empty() ? nullptr : sink.c_str(), &attr, flags, nullptr, nullptr) < 0) return false;
    for (;;) {
      const pa_stream_state_t s = pa_stream_get_state(stream_);
      if (s == PA_STREAM_READY) return true;
      if (!PA_STREAM_IS_GOOD(s) || Clock::now() >= deadline) return false;
      connection_->wait(deadline);
    }
  }

  bool write(const std::uint8_t* data, std::size_t size) override {
    PulseConnection::Lock lock(*connection_);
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
    if (!usable()) return;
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

  bool usable() const { return !reset_ && stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY; }

  static void onWake(pa_stream*, void* self) { static_cast<PulseAudioOutput*>(self)->connection_->signal(); }
  static void onWritable(pa_stream*, std::size_t, void* self) {
    static_cast<PulseAudioOutput*>(self)->connection_->signal();
  }
  static void onDrained(pa_stream*, int, void* userdata) {
    auto* wake = static_cast<Wake*>(userdata);
    *wake->done = true;
    wake->connection->signal();
  }

  std::shared_ptr<PulseConnection> connection_;
  pa_stream* stream_ = nullptr;  // all members below are guarded by the main loop's lock
  std::size_t frameBytes_ = 1;
  bool reset_ = false;
};

}  // namespace

PulseAudioOutputFactory::PulseAudioOutputFactory(std::string sink)
    : connection_(PulseConnection::shared()), sink_(std::move(sink)) {}

PulseAudioOutputFactory::~PulseAudioOutputFactory() = default;

std::unique_ptr<AudioOutput> PulseAudioOutputFactory::open(const PcmFormat& format) {
  const auto deadline = Clock::now() + kOpenTimeout;
  auto output = std::make_unique<PulseAudioOutput>(connection_);
  bool ok = false;
  {
    PulseConnection::Lock lock(*connection_);
    pa_context* context = connection_->readyContext(deadline);
    ok = context && output->connect(context, format, sink_, deadline);
    if (context && !ok) qCInfo(pulse::lcPulse, "the sound server refused a playback stream or did not start it in time");
  }
  if (!ok) return nullptr;  // the output's destructor takes the lock itself
  return output;
}

}  // namespace qelvo::platform

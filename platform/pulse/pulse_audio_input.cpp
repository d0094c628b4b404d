#include "platform/pulse/pulse_audio_input.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include <pulse/introspect.h>
#include <pulse/stream.h>

#include "platform/pulse/capture_channels.h"
#include "platform/pulse/pulse_connection.h"
#include "platform/pulse/pulse_log.h"

namespace qelvo::platform {
namespace {

using pulse::PulseConnection;
using Clock = std::chrono::steady_clock;

// Captured sound reaches the buffers in pieces of about this length unless the caller asks for
// others.
constexpr pa_usec_t kFragmentUs = 20'000;
constexpr auto kOpenTimeout = std::chrono::seconds(2);
constexpr auto kOperationTimeout = std::chrono::seconds(2);

bool sampleSpecOf(const PcmFormat& f, pa_sample_spec& spec) {
  if (f.formatTag != 1) return false;
  switch (f.bitsPerSample) {
    case 8: spec.format = PA_SAMPLE_U8; break;
    case 16: spec.format = PA_SAMPLE_S16LE; break;
    default: return false;
  }
  if (f.channels < 1 || f.channels > 2) return false;
  spec.channels = static_cast<std::uint8_t>(f.channels);
  spec.rate = f.samplesPerSecond;
  return pa_sample_spec_valid(&spec) != 0;
}

// The default source's own channel layout, asked of the server.
struct SourceLayout {
  PulseConnection* connection;
  bool done = false;
  bool found = false;
  pa_channel_map map{};
};

void onSourceLayout(pa_context*, const pa_source_info* info, int eol, void* userdata) {
  auto* query = static_cast<SourceLayout*>(userdata);
  if (eol != 0 || !info) {
    query->done = true;
    query->connection->signal();
    return;
  }
  query->map = info->channel_map;
  query->found = true;
}

int positionIn(const pa_channel_map& map, pa_channel_position_t position) {
  for (int c = 0; c < map.channels; ++c)
    if (map.map[c] == position) return c;
  return -1;
}

class PulseAudioInput : public AudioInput {
 public:
  PulseAudioInput(std::shared_ptr<PulseConnection> connection, BufferDone done)
      : connection_(std::move(connection)), done_(std::move(done)) {}

  ~PulseAudioInput() override { close(); }

  // Lock held by the caller.
  bool connect(pa_context* context, const PcmFormat& format, std::size_t fragmentBytes, Clock::time_point deadline) {
    pa_sample_spec spec{};
    if (!sampleSpecOf(format, spec)) return false;
    // Captured in the source's own channels, which the take's are made of here: the servers
    // differ in how they mix channels down (one sums where the other averages).
    pa_channel_map map;
    const SourceLayout layout = sourceLayout(context, deadline);
    if (layout.found && pa_channel_map_valid(&layout.map)) {
      map = layout.map;
      spec.channels = map.channels;
    } else if (!pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX)) {
      return false;
    }
    mix_ = pulse::channelMix(spec.channels, format.channels, format.bitsPerSample / 8,
                             positionIn(map, PA_CHANNEL_POSITION_FRONT_LEFT),
                             positionIn(map, PA_CHANNEL_POSITION_FRONT_RIGHT));
    converting_ = !(spec.channels == format.channels && (spec.channels == 1 || (mix_.left == 0 && mix_.right == 1)));
    stream_ = pa_stream_new(context, "recording", &spec, &map);
    if (!stream_) return false;
    pa_stream_set_state_callback(stream_, &PulseAudioInput::onState, this);
    pa_stream_set_read_callback(stream_, &PulseAudioInput::onReadable, this);

    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize =
        static_cast<std::uint32_t>(fragmentBytes > 0 ? fragmentBytes : pa_usec_to_bytes(kFragmentUs, &spec));
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_record(stream_, nullptr, &attr, flags) < 0) return false;
    for (;;) {
      const pa_stream_state_t s = pa_stream_get_state(stream_);
      if (s == PA_STREAM_READY) return true;
      if (!PA_STREAM_IS_GOOD(s) || Clock::now() >= deadline) return false;
      connection_->wait(deadline);
    }
  }

  bool addBuffer(InputBuffer& buffer) override {
    if (closed_.load()) return false;
    buffer.recorded = 0;
    std::lock_guard lock(queueMutex_);
    queue_.push_back(&buffer);
    return true;
  }

  bool start() override {
    PulseConnection::Lock lock(*connection_);
    if (!usable()) return false;
    if (corked_ && !cork(false)) return false;
    corked_ = false;
    return true;
  }

  bool stop() override {
    PulseConnection::Lock lock(*connection_);
    if (!usable()) {
      qCInfo(pulse::lcPulse, "a record stream has failed; it cannot pause");
      return false;
    }
    if (!corked_) {
      // Once the server has confirmed the cork, the source sends this stream nothing more;
      // what it sent before is read here and lands in the buffer being filled.
      cork(true);
      corked_ = true;
    }
    pull();
    InputBuffer* partial = nullptr;
    {
      std::lock_guard q(queueMutex_);
      if (!queue_.empty() && queue_.front()->recorded > 0) {
        partial = queue_.front();
        queue_.pop_front();
      }
    }
    if (partial) done_(*partial);
    return true;
  }

  bool reset() override {
    PulseConnection::Lock lock(*connection_);
    return resetLocked();
  }

  std::int64_t position() override { return closed_.load() ? -1 : position_.load(); }

  bool lost() override { return lost_.load(); }

  bool close() override {
    PulseConnection::Lock lock(*connection_);
    if (closed_.load()) return false;
    resetLocked();
    closed_.store(true);
    if (stream_) {
      pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_stream_set_read_callback(stream_, nullptr, nullptr);
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
      stream_ = nullptr;
    }
    return true;
  }

 private:
  bool usable() const { return !closed_.load() && stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY; }

  // Lock held.
  SourceLayout sourceLayout(pa_context* context, Clock::time_point deadline) {
    SourceLayout query{connection_.get()};
    pa_operation* op = pa_context_get_source_info_by_name(context, "@DEFAULT_SOURCE@", &onSourceLayout, &query);
    if (!op) return query;
    while (!query.done && pa_operation_get_state(op) == PA_OPERATION_RUNNING && Clock::now() < deadline)
      connection_->wait(deadline);
    if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
    pa_operation_unref(op);
    if (!query.done) query.found = false;
    return query;
  }

  // Lock held. Every queued buffer comes back, also when the stream has failed, so the
  // caller's buffers are never stranded.
  bool resetLocked() {
    if (closed_.load()) return false;
    if (usable()) {
      if (!corked_) cork(true);
      corked_ = true;
      pull();
      waitFor(pa_stream_flush(stream_, &PulseAudioInput::onSuccess, &lastOperation_));
    }
    std::deque<InputBuffer*> back;
    {
      std::lock_guard q(queueMutex_);
      back.swap(queue_);
    }
    position_.store(0);
    // A callback may queue new buffers; those stay queued.
    for (InputBuffer* b : back) done_(*b);
    return true;
  }

  // Lock held; waits for the server's answer.
  bool cork(bool on) {
    return waitFor(pa_stream_cork(stream_, on ? 1 : 0, &PulseAudioInput::onSuccess, &lastOperation_));
  }

  struct Operation {
    PulseConnection* connection = nullptr;
    bool done = false;
    bool ok = false;
  };

  bool waitFor(pa_operation* op) {
    if (!op) return false;
    const auto deadline = Clock::now() + kOperationTimeout;
    lastOperation_ = Operation{connection_.get()};
    while (!lastOperation_.done && pa_operation_get_state(op) == PA_OPERATION_RUNNING && usable() &&
           Clock::now() < deadline)
      connection_->wait(deadline);
    if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
    pa_operation_unref(op);
    return lastOperation_.done && lastOperation_.ok;
  }

  static void onSuccess(pa_stream*, int success, void* userdata) {
    auto* op = static_cast<Operation*>(userdata);
    op->done = true;
    op->ok = success != 0;
    if (op->connection) op->connection->signal();
  }

  // Also when the server goes: the stream then fails with its connection.
  static void onState(pa_stream* stream, void* self) {
    auto* input = static_cast<PulseAudioInput*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
      if (!input->lost_.exchange(true))
        qCInfo(pulse::lcPulse, "a record stream has failed: the sound server or its source went away");
    }
    input->connection_->signal();
  }

  static void onReadable(pa_stream*, std::size_t, void* self) { static_cast<PulseAudioInput*>(self)->pull(); }

  // Lock held (loop thread, or a caller holding the loop's lock). Moves everything the
  // stream has into the queued buffers, in order, and hands back each buffer that is full.
  void pull() {
    if (!stream_) return;
    for (;;) {
      const void* data = nullptr;
      std::size_t size = 0;
      if (pa_stream_peek(stream_, &data, &size) < 0 || size == 0) return;
      if (data) capture(static_cast<const std::uint8_t*>(data), size);
      // (no data with a size is a hole in the stream: nothing was captured there)
      pa_stream_drop(stream_);
    }
  }

  // Lock held. The take's frames made of what the source delivered (whole frames; a piece of
  // one waits for the rest).
  void capture(const std::uint8_t* data, std::size_t size) {
    if (!converting_) {
      deliver(data, size);
      return;
    }
    const std::size_t frame = mix_.sourceFrameBytes();
    converted_.clear();
    if (!partial_.empty()) {
      const std::size_t n = std::min(size, frame - partial_.size());
      partial_.insert(partial_.end(), data, data + n);
      data += n;
      size -= n;
      if (partial_.size() < frame) return;
      mix_.convert(partial_.data(), 1, converted_);
      partial_.clear();
    }
    const std::size_t frames = size / frame;
    mix_.convert(data, frames, converted_);
    partial_.assign(data + frames * frame, data + size);
    deliver(converted_.data(), converted_.size());
  }

  void deliver(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      InputBuffer* full = nullptr;
      {
        std::lock_guard q(queueMutex_);
        if (queue_.empty()) return;  // no buffer: the sound is dropped
        InputBuffer* b = queue_.front();
        const std::size_t n = std::min(size, b->length - std::min(b->length, b->recorded));
        if (n > 0) std::memcpy(b->data + b->recorded, data, n);
        b->recorded += n;
        data += n;
        size -= n;
        position_.fetch_add(static_cast<std::int64_t>(n));
        if (b->recorded >= b->length) {
          full = b;
          queue_.pop_front();
        }
      }
      if (full) done_(*full);
    }
  }

  std::shared_ptr<PulseConnection> connection_;
  BufferDone done_;
  pa_stream* stream_ = nullptr;  // guarded by the loop's lock, as are the members up to queueMutex_
  pulse::ChannelMix mix_;
  bool converting_ = false;
  std::vector<std::uint8_t> partial_, converted_;
  bool corked_ = true;
  Operation lastOperation_;
  std::mutex queueMutex_;
  std::deque<InputBuffer*> queue_;
  std::atomic<std::int64_t> position_{0};
  std::atomic<bool> closed_{false};
  std::atomic<bool> lost_{false};  // set on the loop's thread
};

struct SourceCount {
  PulseConnection* connection;
  int count = 0;
  bool done = false;
};

void onSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
  auto* query = static_cast<SourceCount*>(userdata);
  if (eol != 0 || !info) {
    query->done = true;
    query->connection->signal();
    return;
  }
  ++query->count;
}

}  // namespace

PulseAudioInputDevices::PulseAudioInputDevices() : connection_(PulseConnection::shared()) {}

PulseAudioInputDevices::~PulseAudioInputDevices() = default;

int PulseAudioInputDevices::count() {
  const auto deadline = Clock::now() + kOpenTimeout;
  PulseConnection::Lock lock(*connection_);
  pa_context* context = connection_->readyContext(deadline);
  if (!context) return 0;
  SourceCount query{connection_.get()};
  pa_operation* op = pa_context_get_source_info_list(context, &onSource, &query);
  if (!op) return 0;
  while (!query.done && pa_operation_get_state(op) == PA_OPERATION_RUNNING && Clock::now() < deadline)
    connection_->wait(deadline);
  if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
  pa_operation_unref(op);
  return query.done ? query.count : 0;
}

bool PulseAudioInputDevices::supports(const PcmFormat& format) {
  pa_sample_spec spec{};
  return sampleSpecOf(format, spec) && format.blockAlign == pa_frame_size(&spec) &&
         format.averageBytesPerSecond == pa_bytes_per_second(&spec);
}

std::unique_ptr<AudioInput> PulseAudioInputDevices::open(const PcmFormat& format, AudioInput::BufferDone done) {
  return openWithFragments(format, std::move(done), 0);
}

std::unique_ptr<AudioInput> PulseAudioInputDevices::openWithFragments(const PcmFormat& format,
                                                                      AudioInput::BufferDone done,
                                                                      std::size_t fragmentBytes) {
  if (!supports(format) || !done) return nullptr;
  const auto deadline = Clock::now() + kOpenTimeout;
  auto input = std::make_unique<PulseAudioInput>(connection_, std::move(done));
  bool ok = false;
  {
    PulseConnection::Lock lock(*connection_);
    pa_context* context = connection_->readyContext(deadline);
    ok = context && input->connect(context, format, fragmentBytes, deadline);
    if (!context)
      qCInfo(pulse::lcPulse, "no sound server to record from");
    else if (!ok)
      qCInfo(pulse::lcPulse, "the sound server refused a record stream or did not start it in time");
  }
  if (!ok) return nullptr;  // the input's destructor takes the lock itself
  return input;
}

}  // namespace qelvo::platform

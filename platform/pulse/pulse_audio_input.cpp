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
// While halted the stream goes on capturing; this much of the latest sound is kept, so that a
// start can begin with the frame captured at that moment although it has arrived already.
constexpr pa_usec_t kHistoryUs = 1'000'000;
// How long a halt waits for the sound captured before it to arrive.
constexpr auto kHaltTimeout = std::chrono::milliseconds(500);
// Frames that came in over this time tell frameCapturedNow() how late they arrive.
constexpr auto kArrivalsKept = std::chrono::seconds(1);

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
    spec_ = spec;
    takeFrameBytes_ = std::max<std::size_t>(1, format.blockAlign);
    silence_ = format.bitsPerSample == 8 ? 0x80 : 0;
    historyFrames_ = static_cast<std::int64_t>(pa_usec_to_bytes(kHistoryUs, &spec) / pa_frame_size(&spec));
    stream_ = pa_stream_new(context, "recording", &spec, &map);
    if (!stream_) return false;
    pa_stream_set_state_callback(stream_, &PulseAudioInput::onState, this);
    pa_stream_set_read_callback(stream_, &PulseAudioInput::onReadable, this);

    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize =
        static_cast<std::uint32_t>(fragmentBytes > 0 ? fragmentBytes : pa_usec_to_bytes(kFragmentUs, &spec));
    // Never corked: the stream captures from here on and a start takes the sound from its own
    // moment on (a stream that starts only then delivers its first sound late).
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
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
    if (running_) return true;
    pull();
    // Delivered from the frame being captured now on: what of it has arrived already comes
    // from the history, what is still on its way is passed over until it comes. Unknown:
    // from the next frame that arrives.
    const std::int64_t now = frameCapturedNow();
    const std::int64_t have = framesRead();
    skipFrames_ = std::clamp<std::int64_t>(now - have, 0, historyFrames_);
    const auto back = static_cast<std::size_t>(std::clamp<std::int64_t>(have - now, 0, historyFrames_));
    const std::size_t backBytes = now >= 0 ? std::min(history_.size(), back * takeFrameBytes_) : 0;
    const std::vector<std::uint8_t> backlog(history_.end() - static_cast<std::ptrdiff_t>(backBytes), history_.end());
    history_.clear();
    haltAt_ = -1;
    running_ = true;
    deliver(backlog.data(), backlog.size());
    return true;
  }

  bool stop() override {
    PulseConnection::Lock lock(*connection_);
    if (!usable()) {
      qCInfo(pulse::lcPulse, "a record stream has failed; it cannot pause");
      return false;
    }
    halt();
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
    running_ = false;  // what is still on its way is not waited for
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
    if (usable()) halt();
    running_ = false;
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

  // Lock held. Ends delivery with the frame being captured now: what was captured up to this
  // moment and is still on its way is waited for (at most kHaltTimeout); what follows goes to
  // the history.
  void halt() {
    if (!running_) return;
    const std::int64_t now = frameCapturedNow();
    haltAt_ = now >= 0 ? std::min(now, framesRead() + historyFrames_) : framesRead();
    pull();
    const auto deadline = Clock::now() + kHaltTimeout;
    while (framesRead() < haltAt_ && usable() && Clock::now() < deadline) {
      connection_->wait(deadline);
      pull();
    }
    running_ = false;
    haltAt_ = -1;
  }

  // Lock held. The stream's index of the frame its source captures at this moment; −1 when it
  // cannot tell. A frame arrives after it was captured, so the frames that came in over the
  // last second tell it to within how late the promptest of them arrived. Before any came
  // in, the server's own timing report tells (one server reports less of its buffering than
  // it holds, and so says too early a frame).
  std::int64_t frameCapturedNow() {
    pull();
    const auto now = Clock::now();
    std::int64_t arrived = -1;
    for (const Arrival& a : arrivals_) {
      const auto since = std::chrono::duration_cast<std::chrono::microseconds>(now - a.at).count();
      arrived = std::max(arrived, a.frames + static_cast<std::int64_t>(since) * spec_.rate / 1'000'000);
    }
    if (arrived >= 0) return arrived;
    pa_usec_t time = 0;
    if (!waitFor(pa_stream_update_timing_info(stream_, &PulseAudioInput::onSuccess, &lastOperation_)) ||
        pa_stream_get_time(stream_, &time) < 0)
      return -1;
    return static_cast<std::int64_t>(pa_usec_to_bytes(time, &spec_) / pa_frame_size(&spec_));
  }

  std::int64_t framesRead() const { return static_cast<std::int64_t>(bytesRead_ / pa_frame_size(&spec_)); }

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
    const std::uint64_t before = bytesRead_;
    for (;;) {
      const void* data = nullptr;
      std::size_t size = 0;
      if (pa_stream_peek(stream_, &data, &size) < 0 || size == 0) break;
      if (data) {
        capture(static_cast<const std::uint8_t*>(data), size);
      } else {
        // A hole in the stream: nothing was captured there. It stays in the take as silence,
        // so that what follows keeps its place in time.
        hole_.assign(size / pa_frame_size(&spec_) * takeFrameBytes_, silence_);
        route(hole_.data(), hole_.size());
      }
      bytesRead_ += size;
      pa_stream_drop(stream_);
    }
    if (bytesRead_ == before) return;
    // When frames came in, for frameCapturedNow(): those of the last second.
    const auto now = Clock::now();
    arrivals_.push_back(Arrival{now, framesRead()});
    while (now - arrivals_.front().at > kArrivalsKept) arrivals_.pop_front();
  }

  // Lock held. The take's frames made of what the source delivered (whole frames; a piece of
  // one waits for the rest).
  void capture(const std::uint8_t* data, std::size_t size) {
    if (!converting_) {
      route(data, size);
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
    route(converted_.data(), converted_.size());
  }

  // Lock held. The take's frames that have just arrived, after those of every earlier call:
  // while running into the buffers (from the frame a start asked for, and while halting up
  // to the one the halt asked for), the rest into the history.
  void route(const std::uint8_t* data, std::size_t size) {
    const std::size_t frame = takeFrameBytes_;
    const auto first = static_cast<std::int64_t>(routed_ / frame);
    routed_ += size;
    std::size_t kept = 0;  // bytes from the start that are not for the history
    if (running_) {
      const std::size_t from = std::min(size, static_cast<std::size_t>(skipFrames_) * frame);
      skipFrames_ -= static_cast<std::int64_t>(from / frame);
      std::size_t to = size;
      if (haltAt_ >= 0) {
        const auto frames = static_cast<std::int64_t>(size / frame);
        to = std::max(from, static_cast<std::size_t>(std::clamp<std::int64_t>(haltAt_ - first, 0, frames)) * frame);
      }
      if (from < to) deliver(data + from, to - from);
      kept = to;
    }
    history_.insert(history_.end(), data + kept, data + size);
    const std::size_t limit = static_cast<std::size_t>(historyFrames_) * frame;
    if (history_.size() > limit)
      history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(history_.size() - limit));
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
  pa_sample_spec spec_{};
  std::size_t takeFrameBytes_ = 1;
  std::uint8_t silence_ = 0;
  std::vector<std::uint8_t> partial_, converted_, hole_;
  std::uint64_t bytesRead_ = 0;  // of the stream, holes included
  std::uint64_t routed_ = 0;     // of the take's frames made of them
  bool running_ = false;         // delivering into the buffers
  std::int64_t skipFrames_ = 0;  // frames still to pass over before the one a start asked for
  std::int64_t haltAt_ = -1;     // while halting: the frame delivery ends before
  std::deque<std::uint8_t> history_;
  std::int64_t historyFrames_ = 0;
  struct Arrival {
    Clock::time_point at;
    std::int64_t frames;  // read by then
  };
  std::deque<Arrival> arrivals_;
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

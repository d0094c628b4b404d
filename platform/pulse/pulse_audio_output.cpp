#include "platform/pulse/pulse_audio_output.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <pulse/stream.h>

#include "platform/pulse/playback_buffer.h"
#include "platform/pulse/pulse_connection.h"
#include "platform/pulse/pulse_log.h"

namespace qelvo::platform {
namespace {

using pulse::PulseConnection;
using Clock = std::chrono::steady_clock;

// A prepared stream that was taken is replaced this long after it started.
constexpr auto kRefillDelay = std::chrono::milliseconds(100);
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
  // A corked output keeps its stream corked until its first write.
  PulseAudioOutput(std::shared_ptr<PulseConnection> connection, std::string sink, const pa_sample_spec& spec,
                   const pa_channel_map& map, bool corked)
      : connection_(std::move(connection)),
        sink_(std::move(sink)),
        spec_(spec),
        map_(map),
        deadline_(Clock::now() + kOpenTimeout),
        frameBytes_(pa_frame_size(&spec)),
        corked_(corked) {}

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
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    if (corked_) flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_START_CORKED);
    // A stream for a named sink never moves to another one (the server would otherwise move it
    // to the default output when that sink goes, or put it there when it is missing).
    if (!sink_.empty()) flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_DONT_MOVE);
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
      uncork();
    }
    return usable();
  }

  std::size_t writeNow(const std::uint8_t* data, std::size_t size) override {
    PulseConnection::Lock lock(*connection_);
    if (!usable()) return 0;
    std::size_t room = pa_stream_writable_size(stream_);
    if (room == static_cast<std::size_t>(-1)) return 0;
    const std::size_t n = std::min(room - room % frameBytes_, size - size % frameBytes_);
    if (n == 0 || pa_stream_write(stream_, data, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return 0;
    uncork();
    return n;
  }

  // Taken from the prepared ones for a clip: the open deadline counts from now.
  void take() { deadline_ = Clock::now() + kOpenTimeout; }
  // Lock held. Called (lock held, never on the loop's thread) once the stream has been uncorked.
  void setOnStarted(std::function<void()> f) { onStarted_ = std::move(f); }
  // Lock held. The stream has failed (the server went, say) or could not be made: of no use
  // as a prepared one.
  bool spoiled() const {
    if (failed_ || reset_) return true;
    return stream_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
  }
  // Lock held. Not asked for yet (the server was not there, or it was not our turn).
  bool waiting() const { return !stream_ && !spoiled(); }
  bool plays(const pa_sample_spec& spec) const { return pa_sample_spec_equal(&spec, &spec_) != 0; }

  void drain() override {
    PulseConnection::Lock lock(*connection_);
    if (!ready()) return;
    uncork();  // nothing was written: nothing to wait for but the uncork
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

  // Lock held, stream ready. Starts a stream that was opened corked, once.
  void uncork() {
    if (!corked_) return;
    corked_ = false;
    if (pa_operation* op = pa_stream_cork(stream_, 0, nullptr, nullptr)) pa_operation_unref(op);
    if (onStarted_) std::exchange(onStarted_, {})();
  }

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
  Clock::time_point deadline_;  // for the server to connect and create the stream
  const std::size_t frameBytes_;
  // Guarded by the main loop's lock:
  bool corked_;  // the stream is (to be) opened corked and has not been started yet
  std::function<void()> onStarted_;
  pa_stream* stream_ = nullptr;
  bool answered_ = true;  // the server has answered the stream's creation
  bool failed_ = false;
  bool reset_ = false;
};

bool streamSpecOf(const PcmFormat& format, pa_sample_spec& spec, pa_channel_map& map) {
  return sampleSpecOf(format, spec) && pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX);
}

}  // namespace

// The corked streams kept ready, one per prepared format; guarded by the main loop's lock.
struct PulseAudioOutputFactory::Pool : std::enable_shared_from_this<Pool> {
  std::shared_ptr<PulseConnection> connection;
  std::string sink;
  std::vector<pa_sample_spec> formats;
  std::vector<std::unique_ptr<PulseAudioOutput>> ready;
  // Given up in the loop's callbacks, where a stream cannot be let go: let go at the next call.
  std::vector<std::unique_ptr<PulseAudioOutput>> spoiled;
  int listener = 0;

  Pool(std::shared_ptr<PulseConnection> c, std::string s) : connection(std::move(c)), sink(std::move(s)) {}

  // Lock held. A fresh corked stream for each prepared format that has none fit for use, and
  // those not asked for yet asked for now, as far as the server takes them.
  void refill() {
    for (auto it = ready.begin(); it != ready.end();) {
      if ((*it)->spoiled()) {
        spoiled.push_back(std::move(*it));
        it = ready.erase(it);
      } else {
        ++it;
      }
    }
    for (const pa_sample_spec& spec : formats) {
      if (std::any_of(ready.begin(), ready.end(), [&](const auto& o) { return o->plays(spec); })) continue;
      pa_channel_map map;
      if (!pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX)) continue;
      auto output = std::make_unique<PulseAudioOutput>(connection, sink, spec, map, true);
      // Once this one has been taken and started, the next one is made ready; a little later,
      // so that making it does not hold up the server while it starts the clip.
      std::weak_ptr<Pool> self = weak_from_this();
      output->setOnStarted([self, c = connection.get()] {
        c->later(kRefillDelay, [self] {
          if (auto pool = self.lock()) pool->refill();
        });
      });
      ready.push_back(std::move(output));
    }
    for (auto& o : ready)
      if (o->waiting()) o->tryConnect();
  }

  // Lock held. The prepared stream for this format, if one is fit for use.
  std::unique_ptr<PulseAudioOutput> take(const pa_sample_spec& spec) {
    const auto it =
        std::find_if(ready.begin(), ready.end(), [&](const auto& o) { return o->plays(spec) && !o->spoiled(); });
    if (it == ready.end()) return nullptr;
    auto output = std::move(*it);
    ready.erase(it);
    output->take();
    return output;
  }
};

PulseAudioOutputFactory::PulseAudioOutputFactory(std::string sink)
    : connection_(PulseConnection::shared()),
      sink_(sink),
      pool_(std::make_shared<Pool>(connection_, std::move(sink))) {}

PulseAudioOutputFactory::~PulseAudioOutputFactory() {
  std::vector<std::unique_ptr<PulseAudioOutput>> gone;
  {
    PulseConnection::Lock lock(*connection_);
    if (pool_->listener) connection_->removeListener(pool_->listener);
    gone.swap(pool_->ready);
    std::move(pool_->spoiled.begin(), pool_->spoiled.end(), std::back_inserter(gone));
    pool_->spoiled.clear();
  }
  // Each takes the lock itself.
  gone.clear();
}

std::unique_ptr<AudioOutput> PulseAudioOutputFactory::open(const PcmFormat& format) {
  pa_sample_spec spec{};
  pa_channel_map map;
  if (!streamSpecOf(format, spec, map)) return nullptr;
  std::unique_ptr<PulseAudioOutput> output;
  std::vector<std::unique_ptr<PulseAudioOutput>> spoiled;
  {
    PulseConnection::Lock lock(*connection_);
    spoiled.swap(pool_->spoiled);
    output = pool_->take(spec);
    // Where the server is connected, the stream is asked for now, so the server makes it while
    // the caller gets the samples ready; otherwise the first write connects.
    if (!output) output = std::make_unique<PulseAudioOutput>(connection_, sink_, spec, map, false);
    output->tryConnect();
  }
  return output;
}

void PulseAudioOutputFactory::prepare(const PcmFormat& format) {
  pa_sample_spec spec{};
  pa_channel_map map;
  if (!streamSpecOf(format, spec, map)) return;
  std::vector<std::unique_ptr<PulseAudioOutput>> spoiled;
  {
    PulseConnection::Lock lock(*connection_);
    Pool& pool = *pool_;
    if (std::none_of(pool.formats.begin(), pool.formats.end(),
                     [&](const pa_sample_spec& s) { return pa_sample_spec_equal(&s, &spec) != 0; }))
      pool.formats.push_back(spec);
    if (!pool.listener) {
      // Streams that had to wait for their turn are asked for as earlier ones are answered;
      // after the server was gone, every prepared format gets a stream again.
      std::weak_ptr<Pool> self = pool_;
      auto refill = [self] {
        if (auto p = self.lock()) p->refill();
      };
      pool.listener = connection_->addListener({refill, refill});
    }
    pool.refill();
    spoiled.swap(pool.spoiled);
  }
}

int PulseAudioOutputFactory::preparedCount() const {
  PulseConnection::Lock lock(*connection_);
  return static_cast<int>(
      std::count_if(pool_->ready.begin(), pool_->ready.end(), [](const auto& o) { return !o->spoiled(); }));
}

}  // namespace qelvo::platform

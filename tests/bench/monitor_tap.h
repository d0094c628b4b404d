#pragma once
// Records a sink's monitor and dates every frame by the sink's play time.
//
// The monitor hands over what the sink renders, ahead of the moment the sink plays it; the
// recording stream's own clock (pa_stream_get_time with interpolated timing) tells which
// frame is being played now, with the sink's latency taken off. Each chunk is dated by
// itself: its first frame sits at the stream's read index, and was played at
// origin + read index / rate, the origin (now - stream time) taken as the median of the
// estimates of the last few hundred chunks, which follows a clock that moves and shrugs off
// one chunk read late or a timing update that jumps. Counting the frames delivered instead
// would drift: the monitor delivers audio again after each rewind.
// Chunks of 1 ms keep the sink rendering in steps of 1 ms, not 5.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <pulse/pulseaudio.h>

namespace qelvo::bench {

inline double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class MonitorTap {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kLoud = 1000;  // on the s16 scale; 8-bit clips step by 256

  explicit MonitorTap(const std::string& source) {
    loop_ = pa_threaded_mainloop_new();
    pa_threaded_mainloop_start(loop_);
    pa_threaded_mainloop_lock(loop_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "qelvo-bench-monitor");
    pa_context_set_state_callback(context_, &MonitorTap::onSignal, loop_);
    pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    while (pa_context_get_state(context_) != PA_CONTEXT_READY) {
      if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
        pa_threaded_mainloop_unlock(loop_);
        return;
      }
      pa_threaded_mainloop_wait(loop_);
    }
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
    stream_ = pa_stream_new(context_, "monitor", &spec, nullptr);
    pa_stream_set_read_callback(stream_, &MonitorTap::onRead, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(1000, &spec));
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE);
    ok_ = pa_stream_connect_record(stream_, source.c_str(), &attr, flags) == 0;
    pa_threaded_mainloop_unlock(loop_);
  }

  ~MonitorTap() {
    pa_threaded_mainloop_stop(loop_);
    if (stream_) pa_stream_unref(stream_);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_free(loop_);
  }
  MonitorTap(const MonitorTap&) = delete;
  MonitorTap& operator=(const MonitorTap&) = delete;

  bool ok() const { return ok_; }

  // Waits until frames are coming and their clock is known.
  bool waitStarted(double timeout = 10) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeout),
                             [&] { return !chunks_.empty() && estimates_.size() > 20; });
  }

  // Waits until the monitor has delivered every frame played up to time t.
  bool waitCovered(double t, double timeout = 5) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeout),
                             [&] { return !chunks_.empty() && timeOf(frames_.size()) > t; });
  }

  // Play time of the first loud frame in [from, to), if any.
  std::optional<double> firstLoud(double from, double to) {
    std::lock_guard lock(mutex_);
    if (chunks_.empty()) return std::nullopt;
    for (std::size_t i = indexAt(from); i < std::min(indexAt(to), frames_.size()); ++i)
      if (frames_[i] > kLoud) return timeOf(i);
    return std::nullopt;
  }
  std::optional<double> lastLoud(double from, double to) {
    std::lock_guard lock(mutex_);
    if (chunks_.empty()) return std::nullopt;
    const std::size_t end = std::min(indexAt(to), frames_.size());
    for (std::size_t i = end; i > indexAt(from); --i)
      if (frames_[i - 1] > kLoud) return timeOf(i - 1);
    return std::nullopt;
  }

  // When the first chunk holding a loud frame reached this client, among the chunks that
  // arrived in [from, to): what a recording client such as a chat program sees, for a source
  // whose own clock does not tell when its sound was made (a virtual microphone's).
  std::optional<double> firstLoudArrival(double from, double to) {
    std::lock_guard lock(mutex_);
    for (std::size_t k = 0; k < chunks_.size(); ++k) {
      if (chunks_[k].arrived < from || chunks_[k].arrived >= to) continue;
      const std::size_t end = k + 1 < chunks_.size() ? chunks_[k + 1].first : frames_.size();
      for (std::size_t i = chunks_[k].first; i < end; ++i)
        if (frames_[i] > kLoud) return chunks_[k].arrived;
    }
    return std::nullopt;
  }
  // Waits until chunks have arrived up to time t (of this client's clock).
  bool waitArrived(double t, double timeout = 5) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeout),
                             [&] { return !chunks_.empty() && chunks_.back().arrived > t; });
  }

  // Waits until the monitor has been quiet for `quiet` seconds; false on timeout.
  bool waitQuiet(double quiet = 0.25, double timeout = 10) {
    const double deadline = monotonicSeconds() + timeout;
    for (;;) {
      const double now = monotonicSeconds();
      if (now > deadline) return false;
      waitCovered(now, 2);
      if (!lastLoud(now - quiet, now)) return true;
      sleep(0.05);
    }
  }

  // Spread of the clock estimates: how far a single fragment's dating strays.
  double originSpreadMs() {
    std::lock_guard lock(mutex_);
    if (estimates_.empty()) return 0;
    auto [lo, hi] = std::minmax_element(estimates_.begin(), estimates_.end());
    return (*hi - *lo) * 1000;
  }

  static void sleep(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

 private:
  struct Chunk {
    std::size_t first;  // index of its first frame in frames_
    double time;        // when that frame was played
    double arrived;     // when the chunk reached this client
  };
  // Play time of frame i (or of the frame that would follow the last one).
  double timeOf(std::size_t i) const {
    auto c =
        std::upper_bound(chunks_.begin(), chunks_.end(), i, [](std::size_t v, const Chunk& k) { return v < k.first; });
    if (c != chunks_.begin()) --c;
    return c->time + (static_cast<double>(i) - static_cast<double>(c->first)) / kRate;
  }
  // The first frame played at or after t.
  std::size_t indexAt(double t) const {
    if (chunks_.empty()) return 0;
    auto c = std::upper_bound(chunks_.begin(), chunks_.end(), t, [](double v, const Chunk& k) { return v < k.time; });
    if (c == chunks_.begin()) return c->first;
    --c;
    const std::size_t end = c + 1 != chunks_.end() ? (c + 1)->first : frames_.size();
    const double i = static_cast<double>(c->first) + std::ceil((t - c->time) * kRate);
    return std::min(end, static_cast<std::size_t>(std::max(0.0, i)));
  }

  static void onSignal(pa_context*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
  }
  static void onRead(pa_stream* s, std::size_t, void* self) { static_cast<MonitorTap*>(self)->read(s); }

  void read(pa_stream* s) {
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
      const std::size_t n = bytes / 4;
      {
        std::lock_guard lock(mutex_);
        const pa_timing_info* timing = pa_stream_get_timing_info(s);
        pa_usec_t played = 0;  // stream time of the frame being played now
        if (timing && !timing->read_index_corrupt && pa_stream_get_time(s, &played) == 0 && played > 0) {
          estimates_.push_back(monotonicSeconds() - static_cast<double>(played) / 1e6);
          if (estimates_.size() > kEstimates) estimates_.pop_front();
          std::vector<double> sorted(estimates_.begin(), estimates_.end());
          std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                           sorted.end());
          const double origin = sorted[sorted.size() / 2];
          const double readAt = static_cast<double>(timing->read_index) / 4 / kRate;  // this chunk's first frame
          // Never before the chunk ahead of it, so that times and frames run in the same order.
          const double at = chunks_.empty() ? origin + readAt : std::max(origin + readAt, chunks_.back().time);
          chunks_.push_back({frames_.size(), at, monotonicSeconds()});
        } else if (!chunks_.empty()) {
          chunks_.push_back({frames_.size(), timeOf(frames_.size()), monotonicSeconds()});  // carried on
        }
        if (!chunks_.empty()) {
          if (data) {
            const auto* p = static_cast<const std::int16_t*>(data);
            for (std::size_t i = 0; i < n; ++i)
              frames_.push_back(static_cast<std::uint16_t>(std::max(std::abs(p[2 * i]), std::abs(p[2 * i + 1]))));
          } else {
            frames_.insert(frames_.end(), n, 0);  // a hole
          }
        }
      }
      pa_stream_drop(s);
      changed_.notify_all();
    }
  }

  // How many of the latest chunks' estimates the origin is taken from (a few tenths of a second).
  static constexpr std::size_t kEstimates = 300;

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool ok_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint16_t> frames_;
  std::deque<double> estimates_;
  std::vector<Chunk> chunks_;
};

}  // namespace qelvo::bench

#pragma once
// Records a source (a sink's monitor) and dates every frame by when it arrived here.
//
// A sink's monitor hands over each frame once the sink has rendered it, so the moment a piece
// arrives is a bound no frame in it can have been rendered after: a sound is never dated before
// what caused it. The servers' own timing does not serve instead: PipeWire's reports the
// monitor's timing off by tens of milliseconds now and then, and PulseAudio's null sink monitor
// delivers 1–2 ms a second more than its rate (what it renders again after a rewind), so no
// clock fitted to the frame count holds. Nor does dating a frame by a piece's arrival less the
// frames after it: a sink renders a block at once, ahead of its rate, so its first frames would
// be dated before they were rendered (on PulseAudio, a click's sound before the click).
//
// The stream takes the source's own rate, so the server resamples nothing (PipeWire's resampler
// hands over its output up to one period late, in a saw-tooth), and asks pieces of 1 ms, which
// keeps the sink rendering in steps of 1 ms where the server allows (PipeWire's pulse server
// gives no less than its 5.3 ms period).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pulse/pulseaudio.h>

namespace qelvo::bench {

inline double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class MonitorTap {
 public:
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
    const pa_sample_spec spec{PA_SAMPLE_S16LE, sourceRate(source), 2};
    stream_ = pa_stream_new(context_, "monitor", &spec, nullptr);
    pa_stream_set_read_callback(stream_, &MonitorTap::onRead, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(1000, &spec));
    ok_ = pa_stream_connect_record(stream_, source.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) == 0;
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

  // Waits until frames are coming.
  bool waitStarted(double timeout = 10) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeout), [&] { return pieces_.size() > 20; });
  }

  // Waits until every frame dated up to time t has arrived: until a piece arrives after t.
  bool waitCovered(double t, double timeout = 5) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeout),
                             [&] { return !pieces_.empty() && pieces_.back().arrived > t; });
  }

  // Arrival of the first piece in [from, to) that holds a loud frame, if any.
  std::optional<double> firstLoud(double from, double to) {
    std::lock_guard lock(mutex_);
    for (std::size_t k = pieceAt(from); k < pieces_.size() && pieces_[k].arrived < to; ++k)
      for (std::size_t i = pieces_[k].first; i < endOf(k); ++i)
        if (frames_[i] > kLoud) return pieces_[k].arrived;
    return std::nullopt;
  }
  // Arrival of the last piece in [from, to) that holds a loud frame, if any.
  std::optional<double> lastLoud(double from, double to) {
    std::lock_guard lock(mutex_);
    for (std::size_t k = pieceAt(to); k > pieceAt(from); --k)
      for (std::size_t i = pieces_[k - 1].first; i < endOf(k - 1); ++i)
        if (frames_[i] > kLoud) return pieces_[k - 1].arrived;
    return std::nullopt;
  }

  // Waits until the source has been quiet for `quiet` seconds; false on timeout.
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

  // The time between two pieces (ms) that 99 % of the gaps stay within, and the longest: how
  // late a frame can be dated.
  std::pair<double, double> pieceGapMs() {
    std::lock_guard lock(mutex_);
    std::vector<double> gaps;
    for (std::size_t k = 1; k < pieces_.size(); ++k)
      gaps.push_back((pieces_[k].arrived - pieces_[k - 1].arrived) * 1000);
    if (gaps.empty()) return {0, 0};
    std::sort(gaps.begin(), gaps.end());
    return {gaps[gaps.size() * 99 / 100], gaps.back()};
  }

  static void sleep(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

 private:
  // What one wake-up of this client found readable.
  struct Piece {
    std::size_t first;  // index of its first frame in frames_
    double arrived;
  };

  std::size_t endOf(std::size_t k) const { return k + 1 < pieces_.size() ? pieces_[k + 1].first : frames_.size(); }
  // The first piece that arrived at or after t.
  std::size_t pieceAt(double t) const {
    return static_cast<std::size_t>(
        std::lower_bound(pieces_.begin(), pieces_.end(), t, [](const Piece& p, double v) { return p.arrived < v; }) -
        pieces_.begin());
  }

  static void onSignal(pa_context*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
  }
  static void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* self) {
    auto* tap = static_cast<MonitorTap*>(self);
    if (eol == 0 && info) tap->rate_ = info->sample_spec.rate;
    if (eol != 0) {
      tap->rateKnown_ = true;
      pa_threaded_mainloop_signal(tap->loop_, 0);
    }
  }
  static void onRead(pa_stream* s, std::size_t, void* self) { static_cast<MonitorTap*>(self)->read(s); }

  // Loop lock held. The source's own rate (44100 where the server does not tell).
  std::uint32_t sourceRate(const std::string& source) {
    if (pa_operation* op =
            pa_context_get_source_info_by_name(context_, source.c_str(), &MonitorTap::onSourceInfo, this)) {
      while (!rateKnown_ && pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop_);
      pa_operation_unref(op);
    }
    return rate_;
  }

  // Loop thread: everything readable now arrived now.
  void read(pa_stream* s) {
    const double now = monotonicSeconds();
    {
      std::lock_guard lock(mutex_);
      const std::size_t first = frames_.size();
      const void* data = nullptr;
      std::size_t bytes = 0;
      while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
        const std::size_t n = bytes / 4;
        if (data) {
          const auto* p = static_cast<const std::int16_t*>(data);
          for (std::size_t i = 0; i < n; ++i)
            frames_.push_back(static_cast<std::uint16_t>(std::max(std::abs(p[2 * i]), std::abs(p[2 * i + 1]))));
        } else {
          frames_.insert(frames_.end(), n, 0);  // a hole
        }
        pa_stream_drop(s);
      }
      if (frames_.size() > first) pieces_.push_back({first, now});
    }
    changed_.notify_all();
  }

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool ok_ = false;
  std::uint32_t rate_ = 44100;
  bool rateKnown_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint16_t> frames_;
  std::vector<Piece> pieces_;
};

}  // namespace qelvo::bench

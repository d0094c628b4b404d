// What a host hears of the effect player, measured at the board sink's monitor:
//  - play latency: from the play call to the clip's first loud sample at the monitor, for an
//    8-bit mono 11025 Hz clip (SFX14) and a 16-bit stereo 22050 Hz clip (SFX07);
//  - stop latency: from stop all to the last loud sample, in the middle of SFX03;
//  - resident memory of the process holding the catalogue, idle, and after every clip has
//    been played once; CPU time of the process while SFX24 loops.
// Monitor samples are placed by the recording stream's own timing (its latency at each
// fragment), not by when the fragments arrive, which is in bursts.
//
//   tests/desktop-session build/bench/bench_player_latency [rounds] [stop-at-seconds]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <pulse/pulseaudio.h>
#include <sys/resource.h>

#include "assets/sound_assets.h"
#include "effects/effect_player.h"
#include "effects/wav_image.h"
#include "platform/pulse/pulse_audio_output.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kLoud = 1000;  // on the s16 scale; 8-bit clips step by 256

double seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// Records the monitor (s16 stereo 44.1 kHz, as the null sink runs) and keeps each frame's
// larger magnitude. Frame i was heard at origin + i / kRate, the origin being the median of
// the estimates (now - stream latency - frames before the fragment) over all fragments.
class MonitorTap {
 public:
  explicit MonitorTap(const std::string& source) {
    loop_ = pa_threaded_mainloop_new();
    pa_threaded_mainloop_start(loop_);
    pa_threaded_mainloop_lock(loop_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "qelvo-bench-monitor");
    pa_context_set_state_callback(context_, [](pa_context*, void* l) {
      pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(l), 0);
    }, loop_);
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
    attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(5000, &spec));
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE);
    pa_stream_connect_record(stream_, source.c_str(), &attr, flags);
    pa_threaded_mainloop_unlock(loop_);
    ok_ = true;
  }

  ~MonitorTap() {
    pa_threaded_mainloop_stop(loop_);
    if (stream_) pa_stream_unref(stream_);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_free(loop_);
  }

  bool ok() const { return ok_; }

  // Waits until the monitor has delivered everything heard up to time t (plus a margin).
  bool waitCovered(double t, double timeout = 5) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeout), [&] {
      return origin_ && *origin_ + static_cast<double>(frames_.size()) / kRate > t + 0.02;
    });
  }

  // Time of the first loud frame heard in [from, to), if any.
  std::optional<double> firstLoud(double from, double to) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = indexAt(from); i < std::min(indexAt(to), frames_.size()); ++i)
      if (frames_[i] > kLoud) return *origin_ + static_cast<double>(i) / kRate;
    return std::nullopt;
  }
  std::optional<double> lastLoud(double from, double to) {
    std::lock_guard lock(mutex_);
    std::optional<double> last;
    for (std::size_t i = indexAt(from); i < std::min(indexAt(to), frames_.size()); ++i)
      if (frames_[i] > kLoud) last = *origin_ + static_cast<double>(i) / kRate;
    return last;
  }
  double originSpreadMs() {
    std::lock_guard lock(mutex_);
    if (estimates_.empty()) return 0;
    auto [lo, hi] = std::minmax_element(estimates_.begin(), estimates_.end());
    return (*hi - *lo) * 1000;
  }

 private:
  std::size_t indexAt(double t) const {
    const double i = (t - *origin_) * kRate;
    return i <= 0 ? 0 : static_cast<std::size_t>(i);
  }

  static void onRead(pa_stream* s, std::size_t, void* self) { static_cast<MonitorTap*>(self)->read(s); }

  void read(pa_stream* s) {
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
      pa_usec_t latency = 0;
      int negative = 0;
      const bool timed = pa_stream_get_latency(s, &latency, &negative) == 0;
      const double now = seconds(Clock::now());
      {
        std::lock_guard lock(mutex_);
        if (timed) {
          // The fragment's first frame was heard `latency` ago.
          const double lat = (negative ? -1.0 : 1.0) * static_cast<double>(latency) / 1e6;
          estimates_.push_back(now - lat - static_cast<double>(frames_.size()) / kRate);
          std::vector<double> sorted = estimates_;
          std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
          origin_ = sorted[sorted.size() / 2];
          if (estimates_.size() > 400) estimates_.erase(estimates_.begin(), estimates_.begin() + 200);
        }
        const std::size_t n = bytes / 4;
        if (data) {
          const auto* p = static_cast<const std::int16_t*>(data);
          for (std::size_t i = 0; i < n; ++i)
            frames_.push_back(static_cast<std::uint16_t>(std::max(std::abs(p[2 * i]), std::abs(p[2 * i + 1]))));
        } else {
          frames_.insert(frames_.end(), n, 0);  // a hole
        }
      }
      pa_stream_drop(s);
      changed_.notify_all();
    }
  }

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool ok_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint16_t> frames_;
  std::vector<double> estimates_;
  std::optional<double> origin_;
};

long rssKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Seconds into the clip of its first sample at or above the loud level (monitor scale).
double clipFirstLoud(int number) {
  const auto wav = qelvo::effects::parseWavImage(qelvo::assets::sound(number));
  const auto& f = wav->format;
  const std::size_t frames = wav->samples.size() / f.blockAlign;
  for (std::size_t i = 0; i < frames; ++i) {
    const std::uint8_t* p = wav->samples.data() + i * f.blockAlign;
    for (int c = 0; c < f.channels; ++c) {
      int v = f.bitsPerSample == 8 ? (p[c] - 128) * 256 : static_cast<std::int16_t>(p[2 * c] | (p[2 * c + 1] << 8));
      if (std::abs(v) > kLoud) return static_cast<double>(i) / f.samplesPerSecond;
    }
  }
  return 0;
}

void report(const char* what, std::vector<double> ms, int failures) {
  if (ms.empty()) {
    std::printf("%-44s no sound heard (%d failures)\n", what, failures);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s n=%zu  median %6.1f ms  min %6.1f ms  worst %6.1f ms%s\n", what, ms.size(), ms[ms.size() / 2],
              ms.front(), ms.back(), failures ? "  (some not heard)" : "");
}

void sleepFor(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const double stopAt = argc > 2 ? std::atof(argv[2]) : 9.0;  // the middle of SFX03
  const char* sink = std::getenv("QELVO_BOARD_SINK");
  if (!sink) {
    std::fprintf(stderr, "run inside tests/desktop-session (QELVO_BOARD_SINK is not set)\n");
    return 2;
  }

  qelvo::platform::PulseAudioOutputFactory outputs;
  qelvo::effects::EffectPlayer player(outputs);
  std::size_t catalogueBytes = 0;
  for (int n = 1; n <= qelvo::assets::kSoundCount; ++n) catalogueBytes += qelvo::assets::sound(n).size();
  sleepFor(1.0);
  const long rssIdle = rssKiB();

  // CPU while one clip loops (before the monitor tap exists, so it is the player's alone).
  player.play(qelvo::assets::sound(24), true);
  sleepFor(0.5);
  const double cpu0 = cpuSeconds();
  const auto wall0 = Clock::now();
  sleepFor(5.0);
  const double cpuLoop = (cpuSeconds() - cpu0) / std::chrono::duration<double>(Clock::now() - wall0).count();
  player.stopAll();

  // Every clip once, so the whole catalogue has been read.
  for (int n = 1; n <= qelvo::assets::kSoundCount; ++n) {
    player.play(qelvo::assets::sound(n));
    sleepFor(0.05);
    player.stopAll();
  }
  sleepFor(0.5);
  const long rssTouched = rssKiB();

  MonitorTap tap(std::string(sink) + ".monitor");
  if (!tap.ok()) {
    std::fprintf(stderr, "cannot record %s.monitor\n", sink);
    return 2;
  }
  sleepFor(1.5);

  for (int number : {14, 7}) {
    const double offset = clipFirstLoud(number);
    std::vector<double> ms;
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
      sleepFor(0.3 + 0.013 * (i % 7));  // quiet before, and not in step with the sink's ticks
      const double t = seconds(Clock::now());
      player.play(qelvo::assets::sound(number));
      tap.waitCovered(t + 0.5);
      if (auto heard = tap.firstLoud(t - 0.05, t + 0.5)) ms.push_back((*heard - t - offset) * 1000);
      else ++failures;
      player.stopAll();
    }
    char what[64];
    std::snprintf(what, sizeof what, "play to sound, SFX%02d", number);
    report(what, ms, failures);
  }

  std::vector<double> stops;
  int failures = 0;
  for (int i = 0; i < rounds; ++i) {
    sleepFor(0.3);
    player.play(qelvo::assets::sound(3));
    sleepFor(stopAt + 0.011 * (i % 7));
    const double t = seconds(Clock::now());
    player.stopAll();
    tap.waitCovered(t + 0.5);
    if (!tap.lastLoud(t - 0.2, t)) {
      ++failures;  // it was not sounding just before: no figure from this round
      continue;
    }
    const auto last = tap.lastLoud(t, t + 0.5);
    stops.push_back(last ? (*last - t) * 1000 : 0.0);
  }
  char what[64];
  std::snprintf(what, sizeof what, "stop all to silence, SFX03 at %.1f s", stopAt);
  report(what, stops, failures);

  std::printf("catalogue %zu bytes; resident memory idle %ld KiB, after playing every clip once %ld KiB\n",
              catalogueBytes, rssIdle, rssTouched);
  std::printf("CPU while SFX24 loops: %.2f %% of one core (the process)\n", cpuLoop * 100);
  std::printf("monitor origin estimates spread %.2f ms\n", tap.originSpreadMs());
  return 0;
}

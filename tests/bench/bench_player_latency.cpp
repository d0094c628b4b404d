// What a host hears of the effect player, measured at the board sink's monitor:
//  - play latency: from the play call to the clip's first loud sample at the monitor, for an
//    8-bit mono 11025 Hz clip (SFX14) and a 16-bit stereo 22050 Hz clip (SFX07);
//  - stop latency: from stop all to the last loud sample, in the middle of SFX03;
//  - resident memory of the process holding the catalogue, idle, and after every clip has
//    been played once; CPU time of the process while SFX24 loops.
// Monitor samples are dated by when they arrived (see monitor_tap.h).
//
//   tests/desktop-session build/bench/bench_player_latency [rounds] [stop-at-seconds]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "assets/sound_assets.h"
#include "effects/effect_player.h"
#include "effects/wav_image.h"
#include "platform/pulse/pulse_audio_output.h"
#include "tests/bench/clip_onset.h"
#include "tests/bench/monitor_tap.h"

namespace {

using Clock = std::chrono::steady_clock;
using qelvo::bench::clipFirstLoud;
using qelvo::bench::MonitorTap;

double seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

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
      tap.waitCovered(t + 0.52);
      if (auto heard = tap.firstLoud(t - 0.05, t + 0.5))
        ms.push_back((*heard - t - offset) * 1000);
      else
        ++failures;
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
    tap.waitCovered(t + 0.52);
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
  const auto [gap, longestGap] = tap.pieceGapMs();
  std::printf("monitor: 99 %% of pieces came within %.2f ms of the one before (worst %.2f ms)\n", gap, longestGap);
  return 0;
}

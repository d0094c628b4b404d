// A long show in a few seconds: many clicks, each a stop all and a new clip, some stop alls
// landing while the clip is still opening its output, against the sound server of the
// session. Prints the process's threads and resident memory before and after, so a worker or
// stream that is never joined or freed shows as growth, and the longest time one click held
// its caller.
//
//   tests/desktop-session build/bench/bench_player_soak [clicks] [pause-ms]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "assets/sound_assets.h"
#include "effects/effect_player.h"
#include "platform/pulse/pulse_audio_output.h"

namespace {

long threadCount() {
  long n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int clicks = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int pauseMs = argc > 2 ? std::atoi(argv[2]) : 5;
  qelvo::platform::PulseAudioOutputFactory outputs;
  qelvo::effects::EffectPlayer player(outputs);

  // Warm up: the connection, the catalogue and the allocator's arenas.
  for (int i = 0; i < 50; ++i) {
    player.stopAll();
    player.play(qelvo::assets::sound(1 + i % 24), i % 7 == 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  }
  player.stopAll();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  player.stopAll();
  const long threads0 = threadCount();
  const long rss0 = residentKiB();

  // The longest a click holds its caller (the GUI thread, in the board).
  double longestClickMs = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < clicks; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    player.stopAll();
    player.play(qelvo::assets::sound(1 + i % 24), i % 7 == 0);
    if (i % 3 == 0) player.stopAll();  // lands while the clip opens its output
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (ms > longestClickMs) longestClickMs = ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  player.stopAll();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  player.stopAll();  // joins the workers that have ended since
  const long threads1 = threadCount();
  const long rss1 = residentKiB();

  std::printf("clicks %d in %.1f s, sounding at end %zu\n", clicks, seconds, player.soundingCount());
  std::printf("longest click %.2f ms\n", longestClickMs);
  std::printf("threads before %ld after %ld\n", threads0, threads1);
  std::printf("resident KiB before %ld after %ld (growth %ld)\n", rss0, rss1, rss1 - rss0);
  return 0;
}

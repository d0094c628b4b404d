// Time of one slider move's mixer work (open, set both channels, close) against the sound
// server the environment points to, and of a failed open when nothing listens.
//   tests/desktop-session build/bench/bench_master_volume [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pulse/pulse_master_volume.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sorts its own copy, so the caller's samples keep their order. The percentiles are plain indexes
// into the sorted list: with 200 samples the median is element 100 and p95 element 190.
void report(const char* what, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  std::printf("%-34s n=%zu  mean %.3f ms  median %.3f ms  p95 %.3f ms  max %.3f ms\n", what, ms.size(), sum / ms.size(),
              ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());
}

double since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

}  // namespace

int main(int argc, char** argv) {
  // An argument that is not a number gives 0 from atoi, which is raised to 1 round.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  qelvo::platform::PulseMasterVolume volume;

  std::vector<double> full, failed;
  int opened = 0;
  for (int i = 0; i < rounds; ++i) {
    // Climbs from 0 to 64571 (67 * 963.75, cut to a whole number) over 68 rounds, then starts
    // again.
    const unsigned level = static_cast<unsigned>((i % 68) * 963.75);
    const auto t0 = Clock::now();
    if (volume.open(qelvo::platform::MasterLine::Speakers) != qelvo::platform::MasterOpen::Neither) {
      ++opened;
      volume.set(level, level);
    }
    volume.close(qelvo::platform::MasterControls::VolumeAndMute);
    // A round whose open failed is timed too, so these figures need the success count printed with
    // them.
    full.push_back(since(t0));
  }
  if (opened > 0) {
    volume.open(qelvo::platform::MasterLine::Speakers);
    volume.set(65535, 65535);  // leave the sink at full volume
    volume.close(qelvo::platform::MasterControls::VolumeAndMute);
  }
  std::printf("sound server: %d of %d opens succeeded\n", opened, rounds);
  report("open+set+close", full);

  // Changes the environment of the whole process, so it must come after the rounds against the
  // real server.
  setenv("PULSE_SERVER", "unix:/nonexistent/qelvo-no-server", 1);
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = Clock::now();
    const auto r = volume.open(qelvo::platform::MasterLine::Speakers);
    volume.close(qelvo::platform::MasterControls::VolumeAndMute);
    // Taken before the check below, so its printing is not timed.
    failed.push_back(since(t0));
    if (r != qelvo::platform::MasterOpen::Neither) std::printf("unexpected: open succeeded without a server\n");
  }
  report("open without a server (fails)", failed);
  return 0;
}

// The recorder's resident memory over a long take, from a source that delivers as fast as the
// recording control takes it: an hour of stereo 44100 Hz 16 bits (635 MB) in the device's
// buffers, through the recording control the recorder uses, into its take file.
//
//   bench_recorder_memory [minutes, default 60]
//
// Prints one line: "take_mb=… rss_start_mb=… rss_peak_mb=… growth_mb=… seconds=…".
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "recorder/recording_control.h"
#include "tests/fakes/fake_audio_input.h"

namespace {

double residentMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 60;
  char folder[] = "/tmp/qelvo-bench-spool-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  const auto started = std::chrono::steady_clock::now();
  double start = 0, peak = 0;
  std::uint64_t kept = 0;
  {
    qelvo::fakes::FakeAudioInputDevices devices;
    qelvo::recorder::RecordingControl control(devices, folder);
    control.setFormat(2, 44100, 16);
    if (!control.start()) return 2;
    const std::uint64_t total = static_cast<std::uint64_t>(minutes * 60 * 44100 * 4);
    std::vector<std::uint8_t> piece(176400 / 10);  // a tenth of a second at a time
    for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<std::uint8_t>(i * 7);
    start = peak = residentMiB();
    for (std::uint64_t sent = 0; sent < total; sent += piece.size()) {
      devices.capture(piece);
      if (sent % (176400 * 10) < piece.size()) peak = std::max(peak, residentMiB());
    }
    control.stop();
    peak = std::max(peak, residentMiB());
    kept = control.takeFormat().blockAlign
               ? std::filesystem::file_size(std::filesystem::directory_iterator(folder)->path())
               : 0;
  }
  std::filesystem::remove_all(folder);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("take_mb=%.1f rss_start_mb=%.1f rss_peak_mb=%.1f growth_mb=%.1f seconds=%.1f\n", kept / 1e6, start, peak,
              peak - start, seconds);
  return 0;
}

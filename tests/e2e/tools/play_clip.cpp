// Drives the board's real effect player from the command line, for end-to-end tests.
//
//   qelvo_play_clip [command…]     runs the commands given, else reads one per line from stdin
//
// Commands: "play N [loop]" (clip SFXnn), "stop" (stop all), "sleep SECONDS", "quit".
// Each play and stop prints one line with the monotonic clock (seconds) just before and just
// after the call, so a test can place it on its own recording's time line:
//   play 24 accepted 1234.567890 1234.567912
//   stop 1234.600000 1234.600010

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "assets/sound_assets.h"
#include "effects/effect_player.h"
#include "platform/pulse/pulse_audio_output.h"

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// False when the tool should end.
bool run(qelvo::effects::EffectPlayer& player, const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  if (!(in >> verb)) return true;
  if (verb == "quit") return false;
  if (verb == "play") {
    int n = 0;
    std::string flag;
    in >> n >> flag;
    const double before = now();
    const bool accepted = player.play(qelvo::assets::sound(n), flag == "loop");
    const double after = now();
    std::printf("play %d %s %.6f %.6f\n", n, accepted ? "accepted" : "refused", before, after);
  } else if (verb == "stop") {
    const double before = now();
    player.stopAll();
    const double after = now();
    std::printf("stop %.6f %.6f\n", before, after);
  } else if (verb == "sleep") {
    double seconds = 0;
    in >> seconds;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  } else {
    std::printf("unknown %s\n", verb.c_str());
  }
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  qelvo::platform::PulseAudioOutputFactory outputs;
  {
    qelvo::effects::EffectPlayer player(outputs);
    std::printf("ready %.6f\n", now());
    std::fflush(stdout);
    if (argc > 1) {
      for (int i = 1; i < argc && run(player, argv[i]); ++i) {
      }
    } else {
      std::string line;
      while (std::getline(std::cin, line) && run(player, line)) {
      }
    }
  }
  std::printf("bye %.6f\n", now());
  return 0;
}

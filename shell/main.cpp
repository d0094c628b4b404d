// Entry of the effect board.
#include <QApplication>
#include <cstdio>

#include "effects/effect_player.h"
#include "platform/display.h"
#include "platform/pulse/pulse_audio_output.h"
#include "shell/board.h"
#include "shell/platform_choice.h"

int main(int argc, char* argv[]) {
  qelvo::shell::preferX11Platform();
  if (const std::string problem = qelvo::platform::displayProblem(); !problem.empty()) {
    std::fprintf(stderr, "Qelvo音频助手: %s\n", problem.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  qelvo::platform::PulseAudioOutputFactory outputs;
  qelvo::effects::EffectPlayer player(outputs);
  int status = 0;
  {
    qelvo::shell::Board board(player);
    board.start();
    status = QApplication::exec();
  }
  // The board (and its window) is gone; the player cuts every clip and joins its workers
  // before the sound server connection goes.
  return status;
}

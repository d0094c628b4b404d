// Entry of the effect board.
#include <QApplication>
#include <QSessionManager>
#include <cstdio>

#include "devices/virtual_microphone.h"
#include "effects/effect_player.h"
#include "effects/mixed_outputs.h"
#include "platform/display.h"
#include "platform/qt/sigterm_end_requests.h"
#include "platform/pulse/pulse_audio_output.h"
#include "platform/qt/toolkit_texts.h"
#include "shell/board.h"
#include "shell/platform_choice.h"

int main(int argc, char* argv[]) {
  qelvo::shell::preferX11Platform();
  if (const std::string problem = qelvo::platform::displayProblem(); !problem.empty()) {
    std::fprintf(stderr, "Qelvo音频助手: %s\n", problem.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  qelvo::platform::useChineseToolkitTexts();
  qelvo::platform::PulseAudioOutputFactory outputs;
  // While the virtual microphone is on, every clip also goes into its mix.
  qelvo::platform::PulseAudioOutputFactory mixOutputs(qelvo::devices::kMixSink);
  qelvo::effects::MixedOutputs mixed(outputs, [&mixOutputs](const std::string&, const qelvo::platform::PcmFormat& f) {
    return mixOutputs.open(f);
  });
  qelvo::effects::EffectPlayer player(mixed);
  int status = 0;
  {
    qelvo::shell::BoardServices services;
    services.setMixSink = [&mixed](const std::string& sink) { mixed.setMixSink(sink); };
    qelvo::shell::Board board(player, std::move(services));
    // The end of the session (the session manager's request, or SIGTERM) stores what the open
    // tools hold; SIGTERM then ends the board in order.
    qelvo::platform::SigtermEndRequests endRequests;
    endRequests.setHandler([&board] { board.endRequested(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&board](QSessionManager&) { board.saveOpenWork(); });
    board.start();
    status = QApplication::exec();
  }
  // The board (and its window) is gone; the player cuts every clip and joins its workers
  // before the sound server connection goes.
  return status;
}

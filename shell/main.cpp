// Entry of the effect board.
#include <QApplication>
#include <QSessionManager>
#include <cstdio>

#include "devices/virtual_microphone.h"
#include "effects/effect_player.h"
#include "effects/mixed_outputs.h"
#include "shell/board.h"
#include "shell/board_backends.h"

int main(int argc, char* argv[]) {
  using qelvo::shell::BoardBackends;
  if (const std::string problem = BoardBackends::prepareDisplay(); !problem.empty()) {
    std::fprintf(stderr, "Qelvo音频助手: %s\n", problem.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  BoardBackends::prepareToolkit();
  const auto outputs = BoardBackends::audioOutputs();
  // While the virtual microphone is on, every clip also goes into its mix (where the system
  // has one).
  const auto mixOutputs = BoardBackends::audioOutputs(qelvo::devices::kMixSink);
  qelvo::effects::MixedOutputs mixed(*outputs, [&mixOutputs](const std::string&, const qelvo::platform::PcmFormat& f) {
    return mixOutputs ? mixOutputs->open(f) : nullptr;
  });
  qelvo::effects::EffectPlayer player(mixed);
  int status = 0;
  {
    qelvo::shell::BoardServices services;
    services.setMixSink = [&mixed](const std::string& sink) { mixed.setMixSink(sink); };
    qelvo::shell::Board board(player, std::move(services));
    // The end of the session (the session manager's request, or SIGTERM) stores what the open
    // tools hold; SIGTERM then ends the board in order.
    const auto endRequests = BoardBackends::endRequests();
    endRequests->setHandler([&board] { board.endRequested(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&board](QSessionManager&) { board.saveOpenWork(); });
    board.start();
    status = QApplication::exec();
  }
  // The board (and its window) is gone; the player cuts every clip and joins its workers
  // before the sound server connection goes.
  return status;
}

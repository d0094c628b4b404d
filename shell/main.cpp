// Entry of the effect board.
#include <QApplication>
#include <cstdio>

#include "platform/display.h"
#include "shell/board.h"
#include "shell/null_player.h"

int main(int argc, char* argv[]) {
  if (const std::string problem = qelvo::platform::displayProblem(); !problem.empty()) {
    std::fprintf(stderr, "Qelvo音频助手: %s\n", problem.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  qelvo::shell::NullPlayer player;
  int status = 0;
  {
    qelvo::shell::Board board(player);
    board.start();
    status = QApplication::exec();
  }
  return status;
}

#pragma once
// The board's wiring: the main window's events reach the subsystems through here.

#include <memory>

#include "effects/player.h"
#include "ui/board_handlers.h"
#include "ui/main_window.h"

namespace qelvo::shell {

class Board : public ui::BoardHandlers {
 public:
  explicit Board(effects::Player& player);
  ~Board() override;

  ui::MainWindow& window() { return *window_; }

  // Raises the window's created event, then shows the window centred.
  void start();

  // Effect, stop and category labels.
  void playEffect(int asset, bool loop) override;
  void stopAll() override;
  void selectCategory(int page) override;

 private:
  effects::Player& player_;
  std::unique_ptr<ui::MainWindow> window_;
};

}  // namespace qelvo::shell

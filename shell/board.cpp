#include "shell/board.h"

#include "assets/sound_assets.h"

namespace qelvo::shell {

Board::Board(effects::Player& player) : player_(player), window_(std::make_unique<ui::MainWindow>(*this)) {}

Board::~Board() {
  // The window goes first, so no handler runs while the rest is taken down.
  window_.reset();
  player_.stopAll();
}

void Board::start() {
  window_->raiseCreated();
  window_->showCentred();
}

void Board::playEffect(int asset, bool loop) {
  player_.stopAll();
  player_.play(assets::sound(asset), loop);
}

void Board::stopAll() { player_.stopAll(); }

void Board::selectCategory(int page) {
  window_->selectPage(page);
  // Page 5 also shows the stored sound card: its refresh goes here.
}

}  // namespace qelvo::shell

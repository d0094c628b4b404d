#include "shell/board.h"

#include <cstdint>
#include <span>

#if __has_include("assets/sound_assets.h")
#include "assets/sound_assets.h"
#define QELVO_HAVE_SOUND_ASSETS 1
#endif

namespace qelvo::shell {
namespace {

std::span<const std::uint8_t> clip(int asset) {
#ifdef QELVO_HAVE_SOUND_ASSETS
  const auto image = assets::sound(asset);
  return {reinterpret_cast<const std::uint8_t*>(image.data()), image.size()};
#else
  (void)asset;
  return {};
#endif
}

}  // namespace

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
  player_.play(clip(asset), loop);
}

void Board::stopAll() { player_.stopAll(); }

void Board::selectCategory(int page) {
  window_->selectPage(page);
  // Page 5 also shows the stored sound card: its refresh goes here.
}

}  // namespace qelvo::shell

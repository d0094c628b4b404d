#pragma once
// The board's six global hotkeys F1 … F6: their registration, the ids kept for them, and
// what a press of each one does.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "effects/player.h"
#include "platform/global_hotkeys.h"

namespace qelvo::effects {

// Clip bytes of sound asset SFXnn by its number (1 … 26).
using AssetLookup = std::function<std::span<const std::uint8_t>(int number)>;

class HotkeySlots {
 public:
  static constexpr int kFirstId = 33001;
  static constexpr int kKeyCount = 6;
  static constexpr int kF1KeyCode = 112;  // F1 … F6 are 112 … 117

  // The asset a key plays after stopping everything (0: it only stops); slot 1 … 6.
  static int assetOfSlot(int slot);

  // The readable text of slot 1 … 6's key, as a desktop lists it, and its stable name.
  static const char* descriptionOfSlot(int slot);
  static const char* nameOfSlot(int slot);

  // Registers F1 … F6 in this order, without modifiers. Each registration takes the next id
  // (a refused one uses its number up too); its slot keeps the id, or 0 when refused. Where
  // the desktop answers later, the slots stay 0 until it has answered.
  void registerAll(platform::GlobalHotkeys& hotkeys);

  // The id held by slot 1 … 6 (0: not registered).
  int slot(int number) const;
  // The id the next registration would take.
  int nextId() const { return nextId_; }

  // A reported press: the id is matched against the six slots; F1 … F5 stop all and play
  // their clip once, F6 stops all. Ids this program never handed out do nothing.
  void dispatch(int id, Player& player, const AssetLookup& assets) const;

 private:
  int nextId_ = kFirstId;
  std::array<int, kKeyCount> slots_{};
};

}  // namespace qelvo::effects

#include "effects/hotkey_slots.h"

namespace qelvo::effects {

int HotkeySlots::assetOfSlot(int slot) {
  // F1 … F5 play SFX02 … SFX06; F6 only stops.
  return slot >= 1 && slot <= 5 ? slot + 1 : 0;
}

void HotkeySlots::registerAll(platform::GlobalHotkeys& hotkeys) {
  for (int i = 0; i < kKeyCount; ++i) {
    const int id = nextId_++;
    slots_[static_cast<std::size_t>(i)] = hotkeys.registerKey(id, kF1KeyCode + i, 0) ? id : 0;
  }
}

int HotkeySlots::slot(int number) const {
  if (number < 1 || number > kKeyCount) return 0;
  return slots_[static_cast<std::size_t>(number - 1)];
}

void HotkeySlots::dispatch(int id, Player& player, const AssetLookup& assets) const {
  // Only ids handed out by a registration are passed on; in particular 0, the mark of a
  // refused key, must never reach the slot comparison.
  if (id < kFirstId || id >= nextId_) return;
  for (int number = 1; number <= kKeyCount; ++number) {
    if (id != slot(number)) continue;
    player.stopAll();
    if (const int asset = assetOfSlot(number); asset != 0 && assets) player.play(assets(asset), false);
  }
}

}  // namespace qelvo::effects

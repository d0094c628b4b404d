/*
 * Turns presses of six global keys into player calls. Registration hands out consecutive ids and
 * its callback stores the granted ones in the slots; dispatch later looks a pressed id up there,
 * stops all sound and may start one clip. Until that callback has run, presses match no slot.
 */
#include "effects/hotkey_slots.h"

#include <vector>

namespace qelvo::effects {

int HotkeySlots::assetOfSlot(int slot) {
  // F1 … F5 play SFX02 … SFX06; F6 only stops.
  return slot >= 1 && slot <= 5 ? slot + 1 : 0;
}

const char* HotkeySlots::descriptionOfSlot(int slot) {
  static constexpr const char* kTexts[kKeyCount] = {"个人音效1", "个人音效2", "个人音效3",
                                                    "个人音效4", "个人音效5", "停止播放"};
  return slot >= 1 && slot <= kKeyCount ? kTexts[slot - 1] : "";
}

const char* HotkeySlots::nameOfSlot(int slot) {
  static constexpr const char* kNames[kKeyCount] = {"personal-effect-1", "personal-effect-2", "personal-effect-3",
                                                    "personal-effect-4", "personal-effect-5", "stop-playback"};
  return slot >= 1 && slot <= kKeyCount ? kNames[slot - 1] : "";
}

void HotkeySlots::registerAll(platform::GlobalHotkeys& hotkeys) {
  std::vector<platform::HotkeyRequest> keys;
  for (int i = 0; i < kKeyCount; ++i)
    keys.push_back({nextId_++, kF1KeyCode + i, 0, nameOfSlot(i + 1), descriptionOfSlot(i + 1)});
  // The callback may run before registerKeys returns, or later and repeatedly, so it owns a copy
  // of keys; it also holds this, which must still be alive then.
  hotkeys.registerKeys(keys, [this, keys](const std::vector<bool>& registered) {
    // An answer shorter than the request counts as refusal for the remaining keys.
    for (std::size_t i = 0; i < keys.size(); ++i) slots_[i] = i < registered.size() && registered[i] ? keys[i].id : 0;
  });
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
    // After a first registration with every key granted, id 33003 sits in slot 3 and plays asset
    // 4; slot 6 yields 0, so nothing follows the stop.
    if (const int asset = assetOfSlot(number); asset != 0 && assets) player.play(assets(asset), false);
  }
}

}  // namespace qelvo::effects

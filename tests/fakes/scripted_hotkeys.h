#pragma once
#include <set>
#include <utility>
#include <vector>

#include "platform/global_hotkeys.h"

namespace qelvo::fakes {

// Global hotkeys whose refusals are scripted: key codes in `taken` are held by "another
// program". Records every registration and can deliver a press like the system would.
class ScriptedHotkeys : public platform::GlobalHotkeys {
 public:
  struct Registration {
    int id;
    int keyCode;
    int modifiers;
    bool accepted;
  };
  bool registerKey(int id, int keyCode, int modifiers) override {
    const bool ok = !taken.contains(keyCode);
    registrations.push_back({id, keyCode, modifiers, ok});
    return ok;
  }
  void setHandler(Handler h) override { handler = std::move(h); }
  // A press of a key registered here reaches the handler with its id.
  void press(int keyCode) {
    for (const auto& r : registrations)
      if (r.accepted && r.keyCode == keyCode && handler) handler(r.id);
  }
  std::set<int> taken;
  std::vector<Registration> registrations;
  Handler handler;
};

}  // namespace qelvo::fakes

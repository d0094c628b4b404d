#pragma once
#include <functional>
#include <string>
#include <vector>

namespace qelvo::platform {

// One key the program asks for: its registration id, the key code and modifiers, and for
// desktops that list the shortcuts of a program, a stable ASCII name and a readable text.
struct HotkeyRequest {
  int id;
  int keyCode;
  int modifiers;
  std::string name;
  std::string description;
};

// System-wide hotkeys. Key codes are the Windows virtual-key codes the board speaks
// (112 … 117 for F1 … F6); modifiers 1 Ctrl, 2 Shift, 4 Alt.
class GlobalHotkeys {
 public:
  using Handler = std::function<void(int id)>;
  // For each requested key in order: whether it is registered now.
  using Registered = std::function<void(const std::vector<bool>& registered)>;
  virtual ~GlobalHotkeys() = default;
  // Registers one key under the given id; false when the system refuses it (for example
  // because another program holds it).
  virtual bool registerKey(int id, int keyCode, int modifiers) = 0;
  // Registers a set of keys. `registered` is called once the outcome is known: before this
  // returns where the system answers at once, later (on the GUI thread) where the desktop
  // has to be asked; and again should the keys later move to another facility. It is never
  // called once this object is gone.
  virtual void registerKeys(const std::vector<HotkeyRequest>& keys, Registered registered) {
    std::vector<bool> result;
    result.reserve(keys.size());
    for (const HotkeyRequest& k : keys) result.push_back(registerKey(k.id, k.keyCode, k.modifiers));
    if (registered) registered(result);
  }
  // Receives the id of every press (and key repeat) of a registered key, on the GUI thread.
  virtual void setHandler(Handler handler) = 0;
};

}  // namespace qelvo::platform

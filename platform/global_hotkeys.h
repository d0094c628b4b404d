#pragma once
#include <functional>

namespace qelvo::platform {

// System-wide hotkeys. Key codes are the Windows virtual-key codes the board speaks
// (112 … 117 for F1 … F6); modifiers 1 Ctrl, 2 Shift, 4 Alt.
class GlobalHotkeys {
 public:
  using Handler = std::function<void(int id)>;
  virtual ~GlobalHotkeys() = default;
  // Registers one key under the given id; false when the system refuses it (for example
  // because another program holds it).
  virtual bool registerKey(int id, int keyCode, int modifiers) = 0;
  // Receives the id of every press (and key repeat) of a registered key, on the GUI thread.
  virtual void setHandler(Handler handler) = 0;
};

}  // namespace qelvo::platform

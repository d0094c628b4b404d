#pragma once
// The keyboard and the pointer held for one window while the screen is locked: no other
// window gets keys or clicks, the window manager's own key bindings included. Windows are
// named by their native id.
#include <cstdint>
#include <functional>

namespace qelvo::platform {

class InputGrab {
 public:
  virtual ~InputGrab() = default;
  // Takes the keyboard, the pointer and the input focus for the window, or confirms that
  // they are held; false while another program holds the keyboard or the pointer, or the
  // window is not in view (ask again later).
  virtual bool hold(std::uintptr_t window) = 0;
  // Gives keyboard and pointer back.
  virtual void release() = 0;
  // Called when the hold may have been lost, or the focus went to another window (empty: no
  // one).
  virtual void setLostHandler(std::function<void()> handler) = 0;
};

}  // namespace qelvo::platform

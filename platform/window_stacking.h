#pragma once
// The stacking order of top-level windows, for a window that must stay above all others
// (the idle lock's cover). Windows are named by their native id.
#include <cstdint>
#include <functional>

namespace qelvo::platform {

class WindowStacking {
 public:
  virtual ~WindowStacking() = default;
  // False when another window is known to lie above this one.
  virtual bool isOnTop(std::uintptr_t window) = 0;
  // Asks the window manager to put the window above every other window of its layer, also
  // above one that was just activated.
  virtual void raiseToTop(std::uintptr_t window) = 0;
  // Called whenever the stacking order of the top-level windows changed (empty: no one).
  virtual void setChangeHandler(std::function<void()> handler) = 0;
};

}  // namespace qelvo::platform

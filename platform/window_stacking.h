#pragma once
// The stacking order of top-level windows, for windows that must stay above all others and
// in view (the idle lock's covers). Windows are named by their native id.
#include <cstdint>
#include <functional>
#include <vector>

namespace qelvo::platform {

class WindowStacking {
 public:
  virtual ~WindowStacking() = default;
  // False when another window is known to lie above this one, or when it is out of view:
  // minimised, hidden, unmapped, not on the desktop shown, or the desktop is being shown.
  virtual bool isOnTop(std::uintptr_t window) = 0;
  // Asks the window manager to put the window back in view above every other window, also
  // above one that was just activated: on every desktop, neither minimised, hidden nor kept
  // below, and above other windows' full screen (which is ended).
  virtual void raiseToTop(std::uintptr_t window) = 0;
  // Called whenever something that isOnTop() depends on may have changed (empty: no one).
  virtual void setChangeHandler(std::function<void()> handler) = 0;
  // Windows that stay on top together (the covers of all screens): none of them counts as
  // lying above another. Empty: each window on its own.
  virtual void setGroup(const std::vector<std::uintptr_t>& windows) { (void)windows; }
};

}  // namespace qelvo::platform

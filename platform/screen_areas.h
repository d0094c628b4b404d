#pragma once
// The parts of the desktop that the screens (monitors) show, as the window system lists them
// where it knows more screens than the toolkit reports (an X server whose Xinerama heads its
// RandR does not list).
#include <functional>
#include <vector>

namespace qelvo::platform {

struct ScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class ScreenAreas {
 public:
  virtual ~ScreenAreas() = default;
  // Every screen's rectangle in desktop pixels; empty when the window system has no list of
  // its own (the toolkit's screens are then all there is).
  virtual std::vector<ScreenArea> areas() = 0;
  // Called (after the event that told of it has been handled) when the screens may have come,
  // gone or moved; areas() then gives the new list.
  virtual void setChangeHandler(std::function<void()> handler) { (void)handler; }
};

}  // namespace qelvo::platform

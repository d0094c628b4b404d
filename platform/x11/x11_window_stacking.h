#pragma once
// Stacking on X11, through the X connection Qt already has open: the window manager's
// _NET_CLIENT_LIST_STACKING (else the root's children) tells what lies on top, and a
// _NET_RESTACK_WINDOW request puts a window above the others. QWidget::raise() alone loses to
// a window that was just activated.
#include <cstdint>

#include "platform/window_stacking.h"

struct xcb_connection_t;

namespace qelvo::platform {

class X11WindowStacking : public WindowStacking {
 public:
  // Must be made after the QGuiApplication; without an X connection every window counts as
  // on top and raising does nothing.
  X11WindowStacking();

  bool isOnTop(std::uintptr_t window) override;
  void raiseToTop(std::uintptr_t window) override;

 private:
  std::uint32_t topLevelOf(std::uint32_t window);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::uint32_t stackingAtom_ = 0;
  std::uint32_t restackAtom_ = 0;
};

}  // namespace qelvo::platform

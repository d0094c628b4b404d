#pragma once
// Where a top-level window goes and how the window manager lists it: its outer size (frame
// included) and place on the screen, its taskbar entry, and keeping it above other windows.
// Every window of both programs is placed through this one service.

#include <functional>

class QWidget;

namespace qelvo::platform {

class WindowPlacement {
 public:
  struct Size {
    int width = 0;
    int height = 0;
  };
  struct Point {
    int x = 0;
    int y = 0;
  };
  virtual ~WindowPlacement() = default;

  // Shows `window` centred on its screen as a window of `outer` size. Once the window manager
  // reports the frame's extents, the client area is sized (fixed) so that client plus frame is
  // `outer`, and the window is centred again. A frameless window is only centred. `placed`
  // runs once that is done (or once no frame is to be expected any more), unless the window
  // has gone by then.
  virtual void showCentred(QWidget& window, Size outer, std::function<void()> placed = {}) = 0;
  // Where `window` goes so that its frame, or `outer` while no frame is known, is centred on
  // the available area of its screen; its current place when it has no screen.
  virtual Point centredPosition(const QWidget& window, Size outer) const = 0;
  // Moves `window` there.
  virtual void centre(QWidget& window, Size outer) = 0;
  // Asks that the window get no taskbar (or pager) entry, before it is first shown or while it
  // is on screen; does nothing where the windowing system cannot tell.
  virtual void keepOffTaskbar(QWidget& window) = 0;
  // Keeps the window above other windows, or lets it go, in place: a shown window keeps its
  // position, its size and the focus.
  virtual void setAlwaysOnTop(QWidget& window, bool on) = 0;
};

}  // namespace qelvo::platform

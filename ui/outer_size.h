#pragma once
// Windows laid out by their outer size (frame included): centring on the screen, and sizing
// the client area once the window manager has put its frame around it.

#include <QSize>

class QWidget;

namespace qelvo::ui {

// Shows `window` centred on its screen as a window of `outer` size. Once the window manager
// reports the frame's extents, the client area is sized (fixed) so that client plus frame is
// `outer`, and the window is centred again.
void showCentredWithOuterSize(QWidget* window, QSize outer);

// Moves `window` so that its frame, or `outer` while no frame is known, is centred on the
// available area of its screen.
void centreOnScreen(QWidget* window, QSize outer);

}  // namespace qelvo::ui

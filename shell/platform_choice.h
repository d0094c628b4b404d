#pragma once

namespace qelvo::shell {

// The board needs X11 (system-wide key grabs, window stacking and positions). Under a Wayland
// session it runs through XWayland, unless the user chose a Qt platform (QT_QPA_PLATFORM).
// Call before the QApplication is made.
void preferX11Platform();

}  // namespace qelvo::shell

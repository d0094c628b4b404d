#pragma once
// Whether the windowing system can be reached, asked before any window is made: the X11
// back end aborts the process when it cannot connect.

#include <string>

namespace qelvo::platform {

// Picks the windowing system the programs need. On X11 builds: X11, through XWayland under a
// Wayland session, unless the user chose a Qt platform (QT_QPA_PLATFORM). Call before the
// application object is made.
void chooseWindowingSystem();

// Empty when the display can be used; otherwise one line saying why not.
std::string displayProblem();

}  // namespace qelvo::platform

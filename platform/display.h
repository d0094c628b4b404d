#pragma once
// Whether the windowing system can be reached, asked before any window is made: the X11
// back end aborts the process when it cannot connect.

#include <string>

namespace qelvo::platform {

// Empty when the display can be used; otherwise one line saying why not.
std::string displayProblem();

}  // namespace qelvo::platform

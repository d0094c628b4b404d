#include "platform/display.h"

namespace qelvo::platform {

// The toolkit's own Windows platform is the only one.
void chooseWindowingSystem() {}

// A Windows program always has its desktop.
std::string displayProblem() { return {}; }

}  // namespace qelvo::platform

#include "shell/platform_choice.h"

#include <cstdlib>

namespace qelvo::shell {

void preferX11Platform() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen && *chosen) return;
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace qelvo::shell

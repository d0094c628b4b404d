#pragma once
#include "platform/screen_areas.h"

namespace qelvo::platform {

// The toolkit lists every monitor Windows knows (one per display device), so there is no list
// of the window system's own to add.
class Win32ScreenAreas : public ScreenAreas {
 public:
  std::vector<ScreenArea> areas() override { return {}; }
};

}  // namespace qelvo::platform

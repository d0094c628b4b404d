#pragma once
// The screens of an X display as its Xinerama extension lists them (the heads of one large
// root window), through the X connection Qt already has open.
#include "platform/screen_areas.h"

namespace qelvo::platform {

class X11ScreenAreas : public ScreenAreas {
 public:
  // Empty without an X connection or where Xinerama is not active.
  std::vector<ScreenArea> areas() override;
};

}  // namespace qelvo::platform

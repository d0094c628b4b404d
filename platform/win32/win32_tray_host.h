#pragma once
#include "platform/tray_host.h"

namespace qelvo::platform {

// The notification area is part of the Windows desktop: it is always there for the tray
// icon (the toolkit puts the icon back itself when the shell restarts).
class Win32TrayHost : public TrayHost {
 public:
  bool present() override { return true; }
  void setChangeHandler(std::function<void()>) override {}
};

}  // namespace qelvo::platform

#pragma once
// The system tray host: whether one runs now to show the program's tray icon, and word when
// one comes or goes, without asking again and again.
#include <functional>

namespace qelvo::platform {

class TrayHost {
 public:
  virtual ~TrayHost() = default;
  // Whether a tray host runs now.
  virtual bool present() = 0;
  // `changed` runs on the GUI thread each time a host comes or goes (empty: no one).
  virtual void setChangeHandler(std::function<void()> changed) = 0;
};

}  // namespace qelvo::platform

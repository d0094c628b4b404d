#pragma once
// The toolkit's part of placing a window, the same on every windowing system: outer size and
// frame fit, centring, always on top. The taskbar entry has no toolkit flag; each windowing
// system's placement adds it.

#include "platform/window_placement.h"

namespace qelvo::platform {

class QtWindowPlacement : public WindowPlacement {
 public:
  void showCentred(QWidget& window, Size outer, std::function<void()> placed = {}) override;
  Point centredPosition(const QWidget& window, Size outer) const override;
  void centre(QWidget& window, Size outer) override;
  void keepOffTaskbar(QWidget& window) override;  // nothing: the toolkit cannot tell
  void setAlwaysOnTop(QWidget& window, bool on) override;
};

}  // namespace qelvo::platform

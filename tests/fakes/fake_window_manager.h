#pragma once
// A window manager that keeps one on-top state per window and lets a test change it "from
// outside", as another program or the window manager's own menu would.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/window_manager.h"

namespace qelvo::fakes {

class FakeWindowManager : public platform::WindowManager {
 public:
  std::map<WindowId, bool> above;
  std::vector<WindowId> toolWindows;
  bool keepsState = true;  // false: a window manager that keeps no on-top state

  void askForToolWindow(WindowId window) override { toolWindows.push_back(window); }
  std::optional<bool> isAbove(WindowId window) override {
    if (!keepsState) return std::nullopt;
    return above[window];
  }
  void setAbove(WindowId window, bool on) override { change(window, on); }
  void setStateHandler(std::function<void(WindowId)> changed) override { changed_ = std::move(changed); }

  // The state changes and the window manager says so.
  void change(WindowId window, bool on) {
    above[window] = on;
    if (changed_) changed_(window);
  }

 private:
  std::function<void(WindowId)> changed_;
};

}  // namespace qelvo::fakes

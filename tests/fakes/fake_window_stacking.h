#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/window_stacking.h"

namespace qelvo::fakes {

// A stacking order that tests set: a window is on top until `covered` says otherwise, and a
// raise puts it back on top.
class FakeWindowStacking : public platform::WindowStacking {
 public:
  bool isOnTop(std::uintptr_t window) override {
    ++queries;
    return !covered || window != coveredWindow;
  }
  void raiseToTop(std::uintptr_t window) override {
    raises.push_back(window);
    if (window == coveredWindow) covered = false;
  }
  void setChangeHandler(std::function<void()> handler) override { onChange = std::move(handler); }
  void setGroup(const std::vector<std::uintptr_t>& windows) override { group = windows; }
  // Another window now lies above this one; the change is announced.
  void cover(std::uintptr_t window) {
    covered = true;
    coveredWindow = window;
    if (onChange) onChange();
  }

  bool covered = false;
  std::uintptr_t coveredWindow = 0;
  std::vector<std::uintptr_t> raises;
  std::vector<std::uintptr_t> group;
  int queries = 0;
  std::function<void()> onChange;
};

}  // namespace qelvo::fakes

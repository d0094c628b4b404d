#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/screen_areas.h"

namespace qelvo::fakes {

// Screens that tests set; none by default (the toolkit's screens hold). change() tells of a
// new list as the window system would.
class FixedScreenAreas : public platform::ScreenAreas {
 public:
  std::vector<platform::ScreenArea> areas() override { return list; }
  void setChangeHandler(std::function<void()> handler) override { onChange = std::move(handler); }
  void change() {
    if (onChange) onChange();
  }
  std::vector<platform::ScreenArea> list;
  std::function<void()> onChange;
};

}  // namespace qelvo::fakes

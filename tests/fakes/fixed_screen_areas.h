#pragma once
#include <vector>

#include "platform/screen_areas.h"

namespace qelvo::fakes {

// Screens that tests set; none by default (the toolkit's screens hold).
class FixedScreenAreas : public platform::ScreenAreas {
 public:
  std::vector<platform::ScreenArea> areas() override { return list; }
  std::vector<platform::ScreenArea> list;
};

}  // namespace qelvo::fakes

#pragma once
#include <functional>
#include <utility>

#include "platform/tray_host.h"

namespace qelvo::fakes {

// A tray host that tests start and end; each change is announced, as the real one announces
// it, and every question is counted.
class FakeTrayHost : public platform::TrayHost {
 public:
  bool present() override {
    ++queries;
    return running;
  }
  void setChangeHandler(std::function<void()> changed) override { onChange = std::move(changed); }
  void set(bool on) {
    running = on;
    if (onChange) onChange();
  }

  bool running = true;
  int queries = 0;
  std::function<void()> onChange;
};

}  // namespace qelvo::fakes

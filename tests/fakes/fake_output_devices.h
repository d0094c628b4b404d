#pragma once
#include <string>

#include "platform/output_devices.h"

namespace qelvo::fakes {

// A sound system whose first output device is whatever the test says.
class FakeOutputDevices : public platform::OutputDevices {
 public:
  explicit FakeOutputDevices(std::string name = {}) : name(std::move(name)) {}
  std::string firstDeviceName() override {
    ++calls;
    return name;
  }
  std::string name;
  int calls = 0;
};

}  // namespace qelvo::fakes

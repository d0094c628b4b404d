#pragma once
#include <string>

namespace qelvo::platform {

// Sound output devices as the system lists them.
class OutputDevices {
 public:
  virtual ~OutputDevices() = default;
  // Name of device 0 (the first output the system lists), at most 31 characters, UTF-8;
  // empty when there is no sound server or no output.
  virtual std::string firstDeviceName() = 0;
};

}  // namespace qelvo::platform

#pragma once
#include "platform/output_devices.h"

namespace qelvo::platform {

// The product name of wave-output device 0 (waveOutGetNumDevs, waveOutGetDevCapsW).
class WaveOutputDevices : public OutputDevices {
 public:
  std::string firstDeviceName() override;
};

}  // namespace qelvo::platform

#pragma once
#include <chrono>

#include "platform/output_devices.h"

namespace qelvo::platform {

// Output devices of the sound server (PulseAudio, or PipeWire's pulse server): device 0 is
// the first sink the server lists, and its name is the sink's description. Each call asks
// the server afresh over a connection of its own; it gives up after `timeout` when the
// server does not answer, and never starts a server.
class PulseOutputDevices : public OutputDevices {
 public:
  explicit PulseOutputDevices(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000))
      : timeout_(timeout) {}
  std::string firstDeviceName() override;

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace qelvo::platform

#pragma once
// Sound in from the sound server's default source, one record stream per open.

#include <chrono>
#include <memory>

#include "platform/audio_input.h"

namespace qelvo::platform {

namespace pulse {
class PulseConnection;
}

class PulseAudioInputDevices : public AudioInputDevices {
 public:
  PulseAudioInputDevices();
  ~PulseAudioInputDevices() override;

  // The number of sources the server lists (monitors of outputs included).
  int count() override;
  // 8-bit unsigned or 16-bit signed samples, 1 or 2 channels, any rate the server takes.
  bool supports(const PcmFormat& format) override;
  // Connects on first use; a missing server or source fails within a couple of seconds.
  std::unique_ptr<AudioInput> open(const PcmFormat& format, AudioInput::BufferDone done) override;
  std::unique_ptr<AudioInput> openWithFragments(const PcmFormat& format, AudioInput::BufferDone done,
                                                std::size_t fragmentBytes) override;

 private:
  std::shared_ptr<pulse::PulseConnection> connection_;
};

}  // namespace qelvo::platform

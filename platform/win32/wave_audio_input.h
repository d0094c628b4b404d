#pragma once
// Sound in through the system's wave input: the default device (WAVE_MAPPER).
#include "platform/audio_input.h"

namespace qelvo::platform {

class WaveAudioInputDevices : public AudioInputDevices {
 public:
  int count() override;  // waveInGetNumDevs
  // waveInOpen with WAVE_FORMAT_QUERY.
  bool supports(const PcmFormat& format) override;
  // waveInOpen with an event the device sets for every buffer it hands back; a thread of the
  // input's own waits for it and runs the buffer-done callback.
  std::unique_ptr<AudioInput> open(const PcmFormat& format, AudioInput::BufferDone done) override;
};

}  // namespace qelvo::platform

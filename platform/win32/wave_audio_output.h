#pragma once
// Sound out through the system's wave output: the default device (WAVE_MAPPER), one open
// per stream, in the clip's own PCM format.
#include <memory>

#include "platform/audio_output.h"

namespace qelvo::platform {

class WaveAudioOutputFactory : public AudioOutputFactory {
 public:
  // waveOutOpen on WAVE_MAPPER; nullptr when no device takes the format (or there is none).
  std::unique_ptr<AudioOutput> open(const PcmFormat& format) override;
};

}  // namespace qelvo::platform

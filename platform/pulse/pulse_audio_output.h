#pragma once
// Sound out through the sound server's default sink, one low-latency stream per open.

#include <memory>

#include "platform/audio_output.h"

namespace qelvo::platform {

namespace pulse {
class PulseConnection;
}

class PulseAudioOutputFactory : public AudioOutputFactory {
 public:
  PulseAudioOutputFactory();
  ~PulseAudioOutputFactory() override;

  // Connects on first use and again after the server has gone; a missing server fails at
  // once. May block for a moment: call it from the thread that will feed the output.
  std::unique_ptr<AudioOutput> open(const PcmFormat& format) override;

 private:
  std::shared_ptr<pulse::PulseConnection> connection_;
};

}  // namespace qelvo::platform

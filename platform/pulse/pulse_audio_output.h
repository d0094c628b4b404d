#pragma once
// Sound out through the sound server's default sink, one low-latency stream per open.

#include <memory>
#include <string>

#include "platform/audio_output.h"

namespace qelvo::platform {

namespace pulse {
class PulseConnection;
}

class PulseAudioOutputFactory : public AudioOutputFactory {
 public:
  // Streams on the default sink, or on the sink of that name.
  explicit PulseAudioOutputFactory(std::string sink = {});
  ~PulseAudioOutputFactory() override;

  // Connects on first use and again after the server has gone; a missing server fails at
  // once. May block for a moment: call it from the thread that will feed the output.
  std::unique_ptr<AudioOutput> open(const PcmFormat& format) override;

 private:
  std::shared_ptr<pulse::PulseConnection> connection_;
  std::string sink_;
};

}  // namespace qelvo::platform

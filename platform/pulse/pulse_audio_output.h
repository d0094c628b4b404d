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

  // Never waits: asks the server for the stream at once when it is connected; otherwise the
  // first write connects (on first use, and again after the server has gone; a missing
  // server fails at once). A stream given up on before the server answered is ended there
  // as soon as it answers.
  std::unique_ptr<AudioOutput> open(const PcmFormat& format) override;

 private:
  std::shared_ptr<pulse::PulseConnection> connection_;
  std::string sink_;
};

}  // namespace qelvo::platform

#pragma once
// Sound out through the sound server's default sink, one low-latency stream per open.
// Formats that were prepared have a stream open and corked beforehand: an open in one of them
// takes that stream, which only has to be written and uncorked, and a fresh one is opened for
// the next. A corked stream that is not written costs no wake-ups.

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
  // A stream on a named sink stays there: it fails where that sink is gone rather than play
  // on another one.
  explicit PulseAudioOutputFactory(std::string sink = {});
  ~PulseAudioOutputFactory() override;
  PulseAudioOutputFactory(const PulseAudioOutputFactory&) = delete;
  PulseAudioOutputFactory& operator=(const PulseAudioOutputFactory&) = delete;

  // Never waits: asks the server for the stream at once when it is connected; otherwise the
  // first write connects (on first use, and again after the server has gone; a missing
  // server fails at once). A stream given up on before the server answered is ended there
  // as soon as it answers.
  std::unique_ptr<AudioOutput> open(const PcmFormat& format) override;
  // Opens a corked stream in this format (again after the server has gone and come back).
  void prepare(const PcmFormat& format) override;

  // Corked streams kept ready now (for tests and benches).
  int preparedCount() const;

 private:
  struct Pool;
  std::shared_ptr<pulse::PulseConnection> connection_;
  std::string sink_;
  std::shared_ptr<Pool> pool_;
};

}  // namespace qelvo::platform

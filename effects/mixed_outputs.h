#pragma once
// The effect player's outputs while the virtual microphone is on: every clip goes to the
// default output, as always, and the same bytes to a second sink (the microphone's mix).
// Without a second sink it is the default output alone.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio_output.h"

namespace qelvo::effects {

class MixedOutputs : public platform::AudioOutputFactory {
 public:
  using OpenOnSink =
      std::function<std::unique_ptr<platform::AudioOutput>(const std::string& sink, const platform::PcmFormat& format)>;

  MixedOutputs(platform::AudioOutputFactory& primary, OpenOnSink openOnSink)
      : primary_(primary), openOnSink_(std::move(openOnSink)) {}

  // The second sink for clips opened from now on; empty for none. Any thread.
  void setMixSink(const std::string& sink);
  std::string mixSink() const;

  // The default output; with a mix sink set, a pair that writes to both. A mix sink that
  // cannot be opened or fails later never stops the clip on the default output.
  std::unique_ptr<platform::AudioOutput> open(const platform::PcmFormat& format) override;
  // Prepared at the default output (the mix sink comes and goes with the switch).
  void prepare(const platform::PcmFormat& format) override { primary_.prepare(format); }

 private:
  platform::AudioOutputFactory& primary_;
  OpenOnSink openOnSink_;
  mutable std::mutex mutex_;
  std::string sink_;
};

}  // namespace qelvo::effects

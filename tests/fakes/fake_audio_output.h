#pragma once
// A sound output that records what it is given instead of playing it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio_output.h"

namespace qelvo::fakes {

class FakeAudioOutputFactory : public platform::AudioOutputFactory {
 public:
  // What one open() was asked for and what its stream received since.
  struct Stream {
    platform::PcmFormat format;
    std::vector<std::uint8_t> written;
    std::size_t writtenAtOnce = 0;  // of it, taken by writeNow()
    int resets = 0;
    bool drained = false;  // drain() ran to its end without a reset
    bool closed = false;   // the output object has been destroyed
  };

  FakeAudioOutputFactory();
  ~FakeAudioOutputFactory() override;

  std::unique_ptr<platform::AudioOutput> open(const platform::PcmFormat& format) override;
  // Remembered, in call order (see prepared()).
  void prepare(const platform::PcmFormat& format) override;

  // Every later open() fails (returns nullptr) while set.
  void setFailOpen(bool fail);
  // Every later open() gives an output that is still opening (a device that is slow to
  // open): its first write() waits until releaseOpens() or until the output is reset.
  void holdOpens();
  void releaseOpens();
  // A stream accepts this many bytes, then write() blocks until the stream is reset, like a
  // device whose buffer is full. 0 = no limit.
  void setCapacity(std::size_t bytes);
  // An output that is open at once takes up to this many bytes in writeNow(); 0 (the start)
  // takes none there.
  void setTakenAtOnce(std::size_t bytes);

  // Copies of what happened so far, in the order of the open() calls (failed ones included,
  // with nothing written).
  std::vector<Stream> streams() const;
  int openCalls() const;
  std::vector<platform::PcmFormat> prepared() const;
  // Outputs whose first write() waits for them to open.
  int waitingOpens() const;
  // Waits until the condition over the streams holds; false on timeout.
  bool waitFor(const std::function<bool(const std::vector<Stream>&)>& pred,
               std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

  struct State;

 private:
  std::vector<Stream> snapshotLocked() const;
  std::shared_ptr<State> state_;
};

}  // namespace qelvo::fakes

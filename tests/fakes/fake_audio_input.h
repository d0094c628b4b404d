#pragma once
// A sound input driven by the test: it captures what the test feeds it, into the buffers the
// code under test has queued, and hands them back as a device would.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_input.h"

namespace qelvo::fakes {

class FakeAudioInputDevices : public platform::AudioInputDevices {
 public:
  FakeAudioInputDevices();
  ~FakeAudioInputDevices() override;

  int count() override;
  bool supports(const platform::PcmFormat& format) override;
  std::unique_ptr<platform::AudioInput> open(const platform::PcmFormat& format,
                                             platform::AudioInput::BufferDone done) override;
  std::unique_ptr<platform::AudioInput> openWithFragments(const platform::PcmFormat& format,
                                                          platform::AudioInput::BufferDone done,
                                                          std::size_t fragmentBytes) override;

  void setCount(int count);
  void setSupported(bool supported);  // every later format query answers this
  void setFailOpen(bool fail);
  // reset() and close() hand the queued buffers back from another thread while they wait,
  // as a device's own thread would.
  void setReturnOnOtherThread(bool on);
  // The sound server ends (every open input is lost, none opens and there is no device) or is
  // back again.
  void setServerGone(bool gone);

  // Captures bytes into every open input's queued buffers (while it is started), on the
  // calling thread; full buffers go back through the callback. Returns how many bytes landed
  // in a buffer of the newest input (the rest was dropped: no buffer, or halted).
  std::size_t capture(const std::vector<std::uint8_t>& bytes);
  std::size_t capture(std::size_t count, std::uint8_t value);

  // What the newest open input looks like now.
  bool hasOpenInput() const;
  bool started() const;
  std::size_t queuedBuffers() const;
  std::int64_t position() const;
  // Every operation called on any input, in order ("open 1/8000/16", "add", "start", …).
  std::vector<std::string> calls() const;
  std::vector<platform::PcmFormat> openedFormats() const;
  // The piece size asked for at each open (0: the device's own).
  std::vector<std::size_t> openedFragments() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace qelvo::fakes

#pragma once
// Sound in: capture from the system's input device into buffers the caller hands over.
//
// The caller queues buffers; the device fills them in the order they were queued and hands
// each one back through the buffer-done callback, full while it captures, partly filled when
// capture is halted (stop) or given up (reset). The callback runs on the device's own thread,
// or on the thread that called start() / stop() / reset() / close(), never on two threads at
// once, and it may queue further buffers (addBuffer) from inside.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio_output.h"

namespace qelvo::platform {

// A buffer lent to the device: `data` and `length` stay the caller's; the device writes up to
// `length` bytes there and sets `recorded` before it hands the buffer back.
struct InputBuffer {
  std::uint8_t* data = nullptr;
  std::size_t length = 0;
  std::size_t recorded = 0;
  void* user = nullptr;  // the caller's, untouched by the device
};

class AudioInput {
 public:
  using BufferDone = std::function<void(InputBuffer& buffer)>;

  virtual ~AudioInput() = default;  // as close(); no callback runs after it

  // Queues an empty buffer behind the others; false when the device cannot take it.
  virtual bool addBuffer(InputBuffer& buffer) = 0;
  // Starts (or continues) capturing into the queued buffers, with the sound the device
  // captures at the moment of the call: a device may capture underneath from its opening
  // on, so that a start need not wait for its first sound. Without a queued buffer the
  // captured sound is dropped.
  virtual bool start() = 0;
  // Halts capture without losing what has been captured: the buffer being filled comes back
  // with what it holds (if anything), the empty ones stay queued, and the position keeps its
  // value. Nothing captured while halted ever arrives. Returns after the callback has run.
  virtual bool stop() = 0;
  // Halts capture and hands back every queued buffer with what it holds; the position goes
  // back to 0. Returns after every callback has run.
  virtual bool reset() = 0;
  // Bytes delivered into buffers since capture started or was last reset; −1 when unknown.
  virtual std::int64_t position() = 0;
  // Resets and lets the device go; later calls fail.
  virtual bool close() = 0;
  // The device went away while open (the sound server ended, or the source was removed):
  // nothing more is captured, and only reset() and close() still do anything (they hand the
  // queued buffers back with what they hold). A device opened afresh may work again.
  virtual bool lost() = 0;
};

class AudioInputDevices {
 public:
  virtual ~AudioInputDevices() = default;
  // How many sound inputs the system has; 0 without a sound server.
  virtual int count() = 0;
  // Whether the default input accepts this PCM format (a query only: nothing is opened).
  virtual bool supports(const PcmFormat& format) = 0;
  // Opens the default input in this format, halted; nullptr when it cannot be opened.
  virtual std::unique_ptr<AudioInput> open(const PcmFormat& format, AudioInput::BufferDone done) = 0;
  // The same, with the captured sound handed over in pieces of about `fragmentBytes`: larger
  // pieces wake the program less often, and each arrives that much later.
  virtual std::unique_ptr<AudioInput> openWithFragments(const PcmFormat& format, AudioInput::BufferDone done,
                                                        std::size_t fragmentBytes) {
    (void)fragmentBytes;
    return open(format, std::move(done));
  }
};

// The descriptor of a linear PCM format (format tag 1) with these three numbers.
inline PcmFormat pcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  PcmFormat f;
  f.formatTag = 1;
  f.channels = channels;
  f.samplesPerSecond = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  f.averageBytesPerSecond = rate * f.blockAlign;
  return f;
}

}  // namespace qelvo::platform

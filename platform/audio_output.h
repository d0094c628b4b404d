#pragma once
// Sound out: one stream on the system's default output, in one PCM format.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qelvo::platform {

struct PcmFormat {
  std::uint16_t formatTag = 1;  // 1 = linear PCM
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSecond = 0;
  std::uint32_t averageBytesPerSecond = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
};

// One output stream. It may still be opening when open() returns: the first write() waits
// for it, for a bounded time. write() may block until the device has room; reset() may be
// called from another thread and makes a blocked or later write() return at once, also one
// that waits for the stream to open.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Queues bytes for playing; false when the stream has failed, did not open or was reset.
  virtual bool write(const std::uint8_t* data, std::size_t size) = 0;
  // Queues as much of the bytes as the output takes at once, without waiting at all: nothing
  // while it is still opening. The number of bytes taken; the rest goes through write().
  virtual std::size_t writeNow(const std::uint8_t* data, std::size_t size) {
    (void)data;
    (void)size;
    return 0;
  }
  // Waits until everything written has been played (or the stream was reset).
  virtual void drain() = 0;
  // Cuts the stream off at once, without a fade.
  virtual void reset() = 0;
};

class AudioOutputFactory {
 public:
  virtual ~AudioOutputFactory() = default;
  // Opens the default output in the given format without waiting for the device; nullptr
  // when the format cannot be played at all.
  virtual std::unique_ptr<AudioOutput> open(const PcmFormat& format) = 0;
  // Keeps an output in this format open and idle from now on, so that an open() in it only
  // has to start it; each such open() gets it ready again for the next. Costs nothing while
  // idle. Where the factory cannot do that, nothing happens.
  virtual void prepare(const PcmFormat& format) { (void)format; }
};

}  // namespace qelvo::platform

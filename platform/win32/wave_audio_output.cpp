#include "platform/win32/wave_audio_output.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win32/wave_format.h"

namespace qelvo::platform {
namespace {

// Four buffers of about 50 ms each are in the device's queue at most: write() blocks while
// all four are queued, and reset() ends that at once.
constexpr std::size_t kBuffers = 4;
constexpr DWORD kBufferMs = 50;
constexpr DWORD kWaitMs = 100;

class WaveOutput : public AudioOutput {
 public:
  WaveOutput(HWAVEOUT device, HANDLE done, std::size_t bufferBytes) : device_(device), done_(done) {
    for (auto& b : buffers_) b.bytes.resize(bufferBytes);
  }

  ~WaveOutput() override {
    reset();
    for (auto& b : buffers_) release(b);
    ::waveOutClose(device_);
    ::CloseHandle(done_);
  }

  bool write(const std::uint8_t* data, std::size_t size) override {
    while (size > 0) {
      Buffer* free = nullptr;
      while (!free) {
        if (reset_) return false;
        free = freeBuffer();
        if (!free) ::WaitForSingleObject(done_, kWaitMs);
      }
      const std::size_t n = size < free->bytes.size() ? size : free->bytes.size();
      std::memcpy(free->bytes.data(), data, n);
      free->header = WAVEHDR{};
      free->header.lpData = reinterpret_cast<LPSTR>(free->bytes.data());
      free->header.dwBufferLength = static_cast<DWORD>(n);
      std::lock_guard lock(mutex_);
      if (reset_) return false;
      if (::waveOutPrepareHeader(device_, &free->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
      free->prepared = true;
      if (::waveOutWrite(device_, &free->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
      data += n;
      size -= n;
    }
    return true;
  }

  void drain() override {
    while (!reset_) {
      bool busy = false;
      for (auto& b : buffers_) busy = busy || (b.prepared && (b.header.dwFlags & WHDR_DONE) == 0);
      if (!busy) return;
      ::WaitForSingleObject(done_, kWaitMs);
    }
  }

  void reset() override {
    std::lock_guard lock(mutex_);
    reset_ = true;
    ::waveOutReset(device_);  // every queued buffer comes back done, nothing more plays
    ::SetEvent(done_);
  }

 private:
  struct Buffer {
    std::vector<std::uint8_t> bytes;
    WAVEHDR header{};
    bool prepared = false;
  };

  void release(Buffer& b) {
    if (b.prepared) ::waveOutUnprepareHeader(device_, &b.header, sizeof(WAVEHDR));
    b.prepared = false;
  }

  // A buffer the device is not playing, let go of when it has been played.
  Buffer* freeBuffer() {
    for (auto& b : buffers_) {
      if (b.prepared && (b.header.dwFlags & WHDR_DONE) == 0) continue;
      release(b);
      return &b;
    }
    return nullptr;
  }

  HWAVEOUT device_;
  HANDLE done_;  // set by the device each time it hands a buffer back
  std::array<Buffer, kBuffers> buffers_;
  std::mutex mutex_;  // between the writing worker's waveOutWrite and a reset from elsewhere
  std::atomic<bool> reset_{false};
};

}  // namespace

std::unique_ptr<AudioOutput> WaveAudioOutputFactory::open(const PcmFormat& format) {
  if (format.blockAlign == 0 || format.averageBytesPerSecond == 0) return nullptr;
  const WAVEFORMATEX wave = win32::waveFormat(format);
  HANDLE done = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!done) return nullptr;
  HWAVEOUT device = nullptr;
  if (::waveOutOpen(&device, WAVE_MAPPER, &wave, reinterpret_cast<DWORD_PTR>(done), 0, CALLBACK_EVENT) !=
      MMSYSERR_NOERROR) {
    ::CloseHandle(done);
    return nullptr;
  }
  std::size_t bytes = format.averageBytesPerSecond / (1000 / kBufferMs);
  bytes -= bytes % format.blockAlign;
  if (bytes == 0) bytes = format.blockAlign;
  return std::make_unique<WaveOutput>(device, done, bytes);
}

}  // namespace qelvo::platform

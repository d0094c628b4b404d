/*
 * Records sound from the default wave input device into buffers the caller supplies. The device
 * sets an event for each buffer it has finished; a worker thread waits for it and, under the lock,
 * passes finished buffers from the head of the queue to the callback. stop() and reset() deliver
 * in the same way on the calling thread, so the callback can run on either. The caller's buffers
 * are borrowed and must stay alive while they are queued. close() ends the worker before it frees
 * the device and the event.
 */
#include "platform/win32/wave_audio_input.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/win32/wave_format.h"

namespace qelvo::platform {
namespace {

constexpr DWORD kWaitMs = 20;
// How long stop() and reset() wait for the device to hand back what it was filling.
constexpr auto kHandBack = std::chrono::milliseconds(500);

class WaveInput : public AudioInput {
 public:
  WaveInput(HWAVEIN device, HANDLE event, BufferDone done) : device_(device), event_(event), done_(std::move(done)) {
    // Started in the body, when the members the thread uses have been initialised.
    thread_ = std::thread([this] { run(); });
  }

  ~WaveInput() override { close(); }

  bool addBuffer(InputBuffer& buffer) override {
    std::lock_guard lock(mutex_);
    if (closed_ || !buffer.data || buffer.length == 0 || buffer.length > MAXDWORD) return false;
    // On the heap, because the driver keeps the header's address until the buffer comes back;
    // moving the pointer in and out of the queue leaves the header in place.
    auto slot = std::make_unique<Slot>();
    slot->buffer = &buffer;
    slot->header.lpData = reinterpret_cast<LPSTR>(buffer.data);
    slot->header.dwBufferLength = static_cast<DWORD>(buffer.length);
    if (::waveInPrepareHeader(device_, &slot->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    if (const MMRESULT result = ::waveInAddBuffer(device_, &slot->header, sizeof(WAVEHDR));
        result != MMSYSERR_NOERROR) {
      noteLoss(result);
      ::waveInUnprepareHeader(device_, &slot->header, sizeof(WAVEHDR));
      return false;
    }
    queue_.push_back(std::move(slot));
    return true;
  }

  bool start() override {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    const MMRESULT result = ::waveInStart(device_);
    noteLoss(result);
    return result == MMSYSERR_NOERROR;
  }

  bool stop() override {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    const bool ok = ::waveInStop(device_) == MMSYSERR_NOERROR;
    // The buffer being filled comes back with what it holds; it is the first in the queue.
    const std::int64_t captured = positionLocked();
    // Done when the bytes handed back reach the device's count: with 1000 captured and 800
    // delivered, it waits for the last 200. A position of -1 ends the wait after one pass.
    handBack([&] { return captured <= delivered_; });
    return ok;
  }

  bool reset() override {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    const bool ok = resetLocked();
    return ok;
  }

  bool lost() override { return lost_; }

  std::int64_t position() override {
    std::lock_guard lock(mutex_);
    return closed_ ? -1 : positionLocked();
  }

  bool close() override {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return false;
      resetLocked();
      closed_ = true;
    }
    // The lock is let go before the join, because run() takes it on each pass; joining while
    // holding it could wait forever.
    stopping_ = true;
    ::SetEvent(event_);
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    for (auto& slot : queue_) ::waveInUnprepareHeader(device_, &slot->header, sizeof(WAVEHDR));
    queue_.clear();
    ::waveInClose(device_);
    ::CloseHandle(event_);
    return true;
  }

 private:
  struct Slot {
    InputBuffer* buffer = nullptr;
    WAVEHDR header{};
  };

  // The driver reports a device that went away as gone or unknown.
  void noteLoss(MMRESULT result) {
    if (result == MMSYSERR_NODRIVER || result == MMSYSERR_BADDEVICEID) lost_ = true;
  }

  bool resetLocked() {
    const bool ok = ::waveInReset(device_) == MMSYSERR_NOERROR;
    handBack([this] { return queue_.empty(); });
    // The device counts from zero again after a reset, so this count must too, or stop() would
    // compare unlike numbers.
    delivered_ = 0;
    return ok;
  }

  std::int64_t positionLocked() {
    MMTIME time{};
    time.wType = TIME_BYTES;
    // A driver may answer in another unit than the one asked for; just a byte count is accepted.
    if (::waveInGetPosition(device_, &time, sizeof time) != MMSYSERR_NOERROR || time.wType != TIME_BYTES) return -1;
    return static_cast<std::int64_t>(time.u.cb);
  }

  // Delivers the buffers the device has handed back until `enough` holds, for a bounded time.
  template <class Enough>
  void handBack(Enough enough) {
    // The event wakes one waiter and resets itself, so the worker may take a signal this loop
    // waits for; the 5 ms limit on each wait makes it look again anyway.
    const auto until = std::chrono::steady_clock::now() + kHandBack;
    for (;;) {
      deliverDone();
      if (enough() || std::chrono::steady_clock::now() >= until) return;
      ::WaitForSingleObject(event_, 5);
    }
  }

  // Hands every finished buffer at the head of the queue back to the caller, in order. The
  // caller's callback may queue further buffers (the lock is the thread's own).
  void deliverDone() {
    while (!queue_.empty() && (queue_.front()->header.dwFlags & WHDR_DONE) != 0) {
      std::unique_ptr<Slot> slot = std::move(queue_.front());
      // Taken off before the callback runs, since the callback may add to this same queue.
      queue_.pop_front();
      ::waveInUnprepareHeader(device_, &slot->header, sizeof(WAVEHDR));
      slot->buffer->recorded = slot->header.dwBytesRecorded;
      delivered_ += slot->header.dwBytesRecorded;
      if (done_) done_(*slot->buffer);
    }
  }

  void run() {
    while (!stopping_) {
      ::WaitForSingleObject(event_, kWaitMs);
      std::lock_guard lock(mutex_);
      if (!closed_) deliverDone();
    }
  }

  HWAVEIN device_;
  HANDLE event_;
  BufferDone done_;
  std::recursive_mutex mutex_;
  std::deque<std::unique_ptr<Slot>> queue_;
  std::int64_t delivered_ = 0;  // bytes handed back since capture started or was reset
  bool closed_ = false;
  // Stays set once a loss was seen; atomic because lost() reads it without the lock.
  std::atomic<bool> lost_{false};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace

int WaveAudioInputDevices::count() { return static_cast<int>(::waveInGetNumDevs()); }

bool WaveAudioInputDevices::supports(const PcmFormat& format) {
  const WAVEFORMATEX wave = win32::waveFormat(format);
  return ::waveInOpen(nullptr, WAVE_MAPPER, &wave, 0, 0, WAVE_FORMAT_QUERY) == MMSYSERR_NOERROR;
}

std::unique_ptr<AudioInput> WaveAudioInputDevices::open(const PcmFormat& format, AudioInput::BufferDone done) {
  const WAVEFORMATEX wave = win32::waveFormat(format);
  HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!event) return nullptr;
  HWAVEIN device = nullptr;
  if (::waveInOpen(&device, WAVE_MAPPER, &wave, reinterpret_cast<DWORD_PTR>(event), 0, CALLBACK_EVENT) !=
      MMSYSERR_NOERROR) {
    ::CloseHandle(event);
    return nullptr;
  }
  // WaveInput closes the device and event in its destructor, which does not run when its
  // constructor throws because no thread could be started; both are then closed here.
  try {
    return std::make_unique<WaveInput>(device, event, std::move(done));
  } catch (const std::system_error&) {
    ::waveInClose(device);
    ::CloseHandle(event);
    return nullptr;
  }
}

}  // namespace qelvo::platform

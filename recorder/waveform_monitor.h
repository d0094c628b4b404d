#pragma once
// The waveform monitor: a capture of its own, mono 11025 Hz 16 bits, that always holds the
// latest block of 2048 samples for the live waveform. A worker hands the block back to the
// device each time the device has filled it.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio_input.h"

namespace qelvo::recorder {

class WaveformMonitor {
 public:
  static constexpr int kBlockSize = 2048;
  static constexpr std::uint32_t kRate = 11025;

  explicit WaveformMonitor(platform::AudioInputDevices& devices);
  ~WaveformMonitor();
  WaveformMonitor(const WaveformMonitor&) = delete;
  WaveformMonitor& operator=(const WaveformMonitor&) = delete;

  // Starts afresh. Without an input device the monitor stays not running; a device that does
  // not open leaves it running with a block of zeros.
  void start();
  void stop();
  bool isRunning() const { return running_.load(); }
  // Its device went away (the sound server ended); start() makes a new one.
  bool lost() const { return device_ && device_->lost(); }
  int blockSize() const { return kBlockSize; }
  // The sample at position k of the latest block; false (value untouched) for any other k.
  // Safe against the device's refill: each sample is read in one piece.
  bool sample(int k, int& value) const;

 private:
  void onBlockDone(platform::InputBuffer& header);
  void work();

  platform::AudioInputDevices& devices_;
  std::atomic<bool> running_{false};
  std::unique_ptr<platform::AudioInput> device_;
  std::vector<std::uint8_t> block_;
  platform::InputBuffer header_;
  std::array<std::atomic<std::int16_t>, kBlockSize> latest_{};

  std::mutex mutex_;  // the "block is full" event
  std::condition_variable filled_;
  bool signalled_ = false;
  std::thread worker_;
};

}  // namespace qelvo::recorder

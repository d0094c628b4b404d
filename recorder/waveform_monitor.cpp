/*
 * Keeps one audio buffer circling between the input device and a worker thread, and copies each
 * filled block into an array of atomics that sample() reads without a lock. The device's callback
 * decodes the block and raises signalled_; the worker wakes, queues the same buffer again and
 * restarts the device. stop() raises the same flag after clearing running_, so one condition
 * variable serves both refill and shutdown.
 */
#include "recorder/waveform_monitor.h"

#include <algorithm>

namespace qelvo::recorder {

WaveformMonitor::WaveformMonitor(platform::AudioInputDevices& devices) : devices_(devices) {
  for (auto& s : latest_) s.store(0, std::memory_order_relaxed);
}

WaveformMonitor::~WaveformMonitor() { stop(); }

void WaveformMonitor::start() {
  stop();
  if (devices_.count() <= 0) return;
  {
    std::lock_guard lock(mutex_);
    signalled_ = false;
  }
  // Set before the thread starts, because work() returns at its first wake-up when this is false.
  running_.store(true);
  // The block is shown only once it is full: the device hands over nothing smaller.
  device_ = devices_.openWithFragments(
      platform::pcmFormat(1, kRate, 16), [this](platform::InputBuffer& b) { onBlockDone(b); }, kBlockSize * 2);
  worker_ = std::thread([this] { work(); });
  if (!device_) return;  // counts as running; the block stays silent
  block_.assign(kBlockSize * 2, 0);
  header_ = platform::InputBuffer{block_.data(), block_.size(), 0, nullptr};
  device_->addBuffer(header_);
  device_->start();
}

void WaveformMonitor::stop() {
  // Cleared before the wake-up, so that the woken worker sees false and returns instead of
  // queueing the buffer again.
  running_.store(false);
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  filled_.notify_all();
  // The worker ends before the device goes, so nothing hands it a block any more.
  if (worker_.joinable()) worker_.join();
  if (device_) {
    device_->close();
    device_.reset();
  }
}

bool WaveformMonitor::sample(int k, int& value) const {
  if (k < 0 || k >= kBlockSize) return false;
  value = latest_[static_cast<std::size_t>(k)].load(std::memory_order_relaxed);
  return true;
}

void WaveformMonitor::onBlockDone(platform::InputBuffer& header) {
  const std::size_t samples = std::min(header.recorded, header.length) / 2;
  for (std::size_t k = 0; k < samples && k < latest_.size(); ++k) {
    // Low byte first: the bytes 0xFE 0xFF make 0xFFFE, which is stored as -2.
    const auto lo = static_cast<std::uint16_t>(header.data[2 * k]);
    const auto hi = static_cast<std::uint16_t>(header.data[2 * k + 1]);
    latest_[k].store(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))), std::memory_order_relaxed);
  }
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  filled_.notify_one();
}

void WaveformMonitor::work() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      filled_.wait(lock, [this] { return signalled_; });
      signalled_ = false;
    }
    if (!running_.load()) return;
    if (device_) {
      device_->addBuffer(header_);
      device_->start();
    }
    if (!running_.load()) return;
  }
}

}  // namespace qelvo::recorder

/*
 * Runs the waveform monitor against a fake input device and checks the samples it shows. The
 * device fills a queued buffer, the monitor's worker takes over the block and queues the buffer
 * again, and sample() reads from the latest block. Because the worker runs on its own thread, the
 * tests wait for the buffer to return before they capture or compare. Other tests cover the piece
 * sizes asked of the device, a missing or failing device, and reads during refills.
 */
#include "recorder/waveform_monitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "recorder/recording_control.h"
#include "tests/fakes/fake_audio_input.h"

namespace qelvo::recorder {
namespace {

using namespace std::chrono_literals;

// 2048 little-endian 16-bit samples: k * 16 - 16384 (negative and positive ones).
std::vector<std::uint8_t> block(int offset) {
  std::vector<std::uint8_t> bytes;
  for (int k = 0; k < 2048; ++k) {
    // Going through an unsigned type gives the two's complement bytes to split: for k = 0 and
    // offset 0, -16384 is 0xC000, stored as 00 C0.
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(k * 16 - 16384 + offset));
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return bytes;
}

// Polls until exactly n buffers are queued. The deadline of five seconds turns a stuck worker into
// a failed test instead of a hang.
bool waitQueued(const fakes::FakeAudioInputDevices& devices, std::size_t n) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (devices.queuedBuffers() != n) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(WaveformMonitor, KeepsTheLatestBlockAndHandsTheBlockBack) {
  fakes::FakeAudioInputDevices devices;
  WaveformMonitor monitor(devices);
  EXPECT_EQ(monitor.blockSize(), 2048);
  monitor.start();
  ASSERT_TRUE(monitor.isRunning());
  ASSERT_EQ(devices.openedFormats().size(), 1u);
  EXPECT_EQ(devices.openedFormats()[0].channels, 1);
  EXPECT_EQ(devices.openedFormats()[0].samplesPerSecond, 11025u);
  EXPECT_EQ(devices.openedFormats()[0].bitsPerSample, 16);
  EXPECT_EQ(devices.queuedBuffers(), 1u);

  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(waitQueued(devices, 1)) << round;
    devices.capture(block(round));
    ASSERT_TRUE(waitQueued(devices, 1)) << round;  // the worker gave the block back
    // The two first samples, the one where the ramp crosses zero, and the last. The round number
    // is added to each value, so a block left from an earlier round would be noticed.
    for (int k : {0, 1, 1024, 2047}) {
      int value = 12345;
      ASSERT_TRUE(monitor.sample(k, value));
      EXPECT_EQ(value, k * 16 - 16384 + round) << k;
    }
  }
  int value = 77;
  EXPECT_FALSE(monitor.sample(-1, value));
  EXPECT_FALSE(monitor.sample(2048, value));
  // A refused index leaves the caller's value untouched.
  EXPECT_EQ(value, 77);

  monitor.stop();
  EXPECT_FALSE(monitor.isRunning());
  EXPECT_FALSE(devices.hasOpenInput());
}

// Each capture asks the device for pieces as large as it can use: the monitor for its whole
// block (it shows nothing smaller), a take for a tenth of a second, in whole frames.
TEST(WaveformMonitor, CapturesAskForLargePieces) {
  fakes::FakeAudioInputDevices devices;
  WaveformMonitor monitor(devices);
  monitor.start();
  EXPECT_EQ(devices.openedFragments(), std::vector<std::size_t>{4096});
  monitor.stop();
  // The sizes are a tenth of the byte rate, rounded down to whole frames. At 11025 Hz in 16-bit
  // stereo, 44100 / 10 is 4410, which becomes 4408 with 4-byte frames; 8-bit mono gives 1102 from
  // 1102.5.
  const std::pair<platform::PcmFormat, std::size_t> takes[] = {{platform::pcmFormat(2, 44100, 16), 17640},
                                                               {platform::pcmFormat(1, 8000, 16), 1600},
                                                               {platform::pcmFormat(1, 11025, 8), 1102},
                                                               {platform::pcmFormat(2, 11025, 16), 4408}};
  for (const auto& [format, bytes] : takes) {
    EXPECT_EQ(captureFragmentBytes(format), bytes) << format.samplesPerSecond;
    EXPECT_EQ(captureFragmentBytes(format) % format.blockAlign, 0u);
  }
  RecordingControl control(devices);
  control.setFormat(2, 22050, 16);
  control.start();
  EXPECT_EQ(devices.openedFragments().back(), 8820u);
}

TEST(WaveformMonitor, WithoutADeviceOrWhenItDoesNotOpen) {
  {
    fakes::FakeAudioInputDevices devices;
    devices.setCount(0);
    WaveformMonitor monitor(devices);
    monitor.start();
    EXPECT_FALSE(monitor.isRunning());
    // With no device present, the monitor must not even try to open one.
    EXPECT_TRUE(devices.openedFormats().empty());
    EXPECT_EQ(monitor.blockSize(), 2048);
  }
  {
    fakes::FakeAudioInputDevices devices;
    devices.setFailOpen(true);
    WaveformMonitor monitor(devices);
    monitor.start();
    EXPECT_TRUE(monitor.isRunning());  // running, with a silent block
    int value = 5;
    EXPECT_TRUE(monitor.sample(100, value));
    EXPECT_EQ(value, 0);
    monitor.start();  // starting again stops the first run first
    EXPECT_TRUE(monitor.isRunning());
  }
}

TEST(WaveformMonitor, ReadsWhileTheDeviceRefills) {
  fakes::FakeAudioInputDevices devices;
  WaveformMonitor monitor(devices);
  monitor.start();
  std::atomic<bool> done{false};
  std::thread device([&] {
    for (int i = 0; i < 200 && !done; ++i) {
      // Waiting for the buffer to come back lets the worker finish with one block before the next
      // is delivered.
      waitQueued(devices, 1);
      devices.capture(block(i % 2));
    }
    done = true;
  });
  int reads = 0;
  while (!done) {
    for (int k = 0; k < 2048; ++k) {
      int v = 0;
      monitor.sample(k, v);
      // Zero is the silent block before the first capture; the other two values belong to the
      // alternating blocks, offset 0 and 1. One pass may mix samples of both blocks, but a single
      // sample must never be half of each.
      ASSERT_TRUE(v == 0 || v == k * 16 - 16384 || v == k * 16 - 16383) << k << " " << v;
    }
    ++reads;
  }
  device.join();
  EXPECT_GT(reads, 0);
}

}  // namespace
}  // namespace qelvo::recorder

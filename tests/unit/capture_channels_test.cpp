// A take's channels made from a capture in the source's own layout.
#include "platform/pulse/capture_channels.h"

#include <gtest/gtest.h>

#include <vector>

namespace qelvo::platform::pulse {
namespace {

// Lays samples out as 16-bit little-endian bytes, low byte first: 1000 is 0x03E8 and becomes E8
// 03.
std::vector<std::uint8_t> s16(const std::vector<int>& samples) {
  std::vector<std::uint8_t> out;
  for (int v : samples) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    out.push_back(static_cast<std::uint8_t>(u & 0xff));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return out;
}

TEST(CaptureChannels, TakesChannelsMadeFromTheSourcesOwn) {
  struct Case {
    const char* name;
    int sourceChannels, takeChannels, bytes, left, right;
    std::vector<std::uint8_t> in, out;
  };
  // Averages round toward zero around silence: 1000 and -3001 give -1000. Silence is 128 in 8
  // bits, so 100 and 101 are -28 and -27, average -27.5, and become 101. Two samples of -32768 add
  // up to -65536, so the sum needs more than 16 bits.
  const std::vector<Case> cases = {
      // A full-scale stereo tone averages to itself: a mono take never clips where its source did not.
      {"stereo to mono, 16 bits", 2, 1, 2, 0, 1, s16({29490, 29490, -29490, -29490, 1000, -3001, -32768, -32768}),
       s16({29490, -29490, -1000, -32768})},
      {"stereo to mono, 8 bits", 2, 1, 1, 0, 1, {255, 255, 0, 0, 128, 200, 100, 101}, {255, 0, 164, 101}},
      {"four channels to mono", 4, 1, 2, -1, -1, s16({100, 200, 300, 400}), s16({250})},
      {"mono to stereo", 1, 2, 2, -1, -1, s16({7, -8}), s16({7, 7, -8, -8})},
      {"stereo kept, right first in the source", 2, 2, 2, 1, 0, s16({1, 2, 3, 4}), s16({2, 1, 4, 3})},
      {"5.1 to stereo: its front left and right", 6, 2, 1, 0, 1, {10, 20, 30, 40, 50, 60}, {10, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ChannelMix mix = channelMix(c.sourceChannels, c.takeChannels, c.bytes, c.left, c.right);
    std::vector<std::uint8_t> out;
    // The length is passed in frames, not bytes: 16 bytes of 16-bit stereo are 16 / 4 = 4 frames,
    // which give 4 mono samples.
    mix.convert(c.in.data(), c.in.size() / mix.sourceFrameBytes(), out);
    EXPECT_EQ(out, c.out);
  }
}

// A position of -1, or one beyond the source's channels such as 5 in a mono source, is replaced:
// both sides take channel 0 when it is the sole channel, otherwise left takes 0 and right takes 1.
TEST(CaptureChannels, MissingPositionsFallBackToTheFirstChannels) {
  const ChannelMix mono = channelMix(1, 2, 2, -1, 5);
  EXPECT_EQ(mono.left, 0);
  EXPECT_EQ(mono.right, 0);
  const ChannelMix quad = channelMix(4, 2, 2, -1, -1);
  EXPECT_EQ(quad.left, 0);
  EXPECT_EQ(quad.right, 1);
}

}  // namespace
}  // namespace qelvo::platform::pulse

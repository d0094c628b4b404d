#pragma once
// A take's channels made from a capture in its source's own channel layout, so the take's
// level is the same whichever sound server delivers it: one channel is the average of all
// the source's channels; two are the source's left and right (a mono source on both).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelvo::platform::pulse {

struct ChannelMix {
  int sourceChannels = 1;
  int takeChannels = 1;
  int bytesPerSample = 2;   // 1: unsigned 8-bit, 2: signed 16-bit little-endian
  int left = 0, right = 0;  // for two take channels: the source's channels they come from

  std::size_t sourceFrameBytes() const { return static_cast<std::size_t>(sourceChannels * bytesPerSample); }
  // Appends the take's frames made of `frames` whole source frames.
  void convert(const std::uint8_t* source, std::size_t frames, std::vector<std::uint8_t>& out) const;
};

// For a take of `takeChannels` from a source of `sourceChannels`, whose left and right
// channels are at `left` and `right` (negative where it has none: the first two are taken).
ChannelMix channelMix(int sourceChannels, int takeChannels, int bytesPerSample, int left, int right);

}  // namespace qelvo::platform::pulse

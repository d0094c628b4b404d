/*
 * Converts interleaved capture frames to one or two channels. channelMix first forces its
 * arguments into range, and convert then indexes channels by them without further checks. Each
 * sample is read as a signed value centred on zero, averaged or picked, and written back in the
 * same width.
 */
#include "platform/pulse/capture_channels.h"

#include <algorithm>

namespace qelvo::platform::pulse {
namespace {

int sampleAt(const std::uint8_t* frame, int channel, int bytes) {
  // Unsigned 8-bit silence is 128; moving it to 0 lets both widths be averaged alike.
  if (bytes == 1) return static_cast<int>(frame[channel]) - 128;
  const std::uint8_t* p = frame + 2 * channel;
  // The signed 16-bit cast restores the sign: bytes 0xfe 0xff make 65534, which becomes -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

void put(std::vector<std::uint8_t>& out, int value, int bytes) {
  if (bytes == 1) {
    out.push_back(static_cast<std::uint8_t>(std::clamp(value, -128, 127) + 128));
    return;
  }
  const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value, -32768, 32767)));
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

ChannelMix channelMix(int sourceChannels, int takeChannels, int bytesPerSample, int left, int right) {
  ChannelMix mix;
  mix.sourceChannels = std::max(1, sourceChannels);
  mix.takeChannels = takeChannels == 2 ? 2 : 1;
  mix.bytesPerSample = bytesPerSample == 1 ? 1 : 2;
  const int last = mix.sourceChannels - 1;
  const auto valid = [&](int c) { return c >= 0 && c <= last; };
  mix.left = valid(left) ? left : 0;
  // Without a valid right channel the second one is taken, or channel 0 for a mono source, where
  // min(1, 0) = 0.
  mix.right = valid(right) ? right : std::min(1, last);
  return mix;
}

void ChannelMix::convert(const std::uint8_t* source, std::size_t frames, std::vector<std::uint8_t>& out) const {
  const std::size_t frameBytes = sourceFrameBytes();
  out.reserve(out.size() + frames * static_cast<std::size_t>(takeChannels * bytesPerSample));
  for (std::size_t i = 0; i < frames; ++i) {
    const std::uint8_t* frame = source + i * frameBytes;
    if (takeChannels == 1) {
      int sum = 0;
      for (int c = 0; c < sourceChannels; ++c) sum += sampleAt(frame, c, bytesPerSample);
      put(out, sum / sourceChannels, bytesPerSample);  // towards zero, as the servers' own mixers
    } else {
      put(out, sampleAt(frame, left, bytesPerSample), bytesPerSample);
      put(out, sampleAt(frame, right, bytesPerSample), bytesPerSample);
    }
  }
}

}  // namespace qelvo::platform::pulse

#include "effects/wav_image.h"

#include <cstring>

namespace qelvo::effects {
namespace {

constexpr std::size_t kMinImageSize = 36;
constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kFmtPcmSize = 16;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kMaxChannels = 32;
constexpr std::uint32_t kMinRate = 1000;
constexpr std::uint32_t kMaxRate = 384000;

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool isId(const std::uint8_t* p, const char (&id)[5]) { return std::memcmp(p, id, 4) == 0; }

std::optional<platform::PcmFormat> readFormat(std::span<const std::uint8_t> body) {
  if (body.size() < kFmtPcmSize) return std::nullopt;
  const std::uint8_t* p = body.data();
  platform::PcmFormat f;
  f.formatTag = le16(p);
  f.channels = le16(p + 2);
  f.samplesPerSecond = le32(p + 4);
  f.averageBytesPerSecond = le32(p + 8);
  f.blockAlign = le16(p + 12);
  f.bitsPerSample = le16(p + 14);
  if (f.formatTag != kFormatPcm) return std::nullopt;
  if (f.channels == 0 || f.channels > kMaxChannels) return std::nullopt;
  if (f.samplesPerSecond < kMinRate || f.samplesPerSecond > kMaxRate) return std::nullopt;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16 && f.bitsPerSample != 24 && f.bitsPerSample != 32)
    return std::nullopt;
  if (f.blockAlign != f.channels * (f.bitsPerSample / 8)) return std::nullopt;
  // The byte rate is informative only: playing never depends on it.
  return f;
}

}  // namespace

std::optional<WavImage> parseWavImage(std::span<const std::uint8_t> image) {
  if (image.size() < kMinImageSize) return std::nullopt;
  if (!isId(image.data(), "RIFF") || !isId(image.data() + 8, "WAVE")) return std::nullopt;

  std::optional<platform::PcmFormat> format;
  std::span<const std::uint8_t> data;
  bool haveFmt = false;
  std::size_t pos = kRiffHeaderSize;
  while (!(haveFmt && !data.empty())) {
    if (image.size() - pos < kChunkHeaderSize) return std::nullopt;
    const std::uint8_t* header = image.data() + pos;
    const std::size_t length = le32(header + 4);
    pos += kChunkHeaderSize;
    // A chunk that claims more bytes than the image holds means the image is damaged;
    // playing what is there would play a torn clip, so nothing is played.
    if (length > image.size() - pos) return std::nullopt;
    const auto body = image.subspan(pos, length);
    if (isId(header, "fmt ") && !haveFmt) {
      haveFmt = true;
      format = readFormat(body);
      if (!format) return std::nullopt;
    } else if (isId(header, "data") && data.empty()) {
      data = body;
    }
    pos += length;
    if (length % 2 != 0) {
      if (pos == image.size()) {
        if (haveFmt && !data.empty()) break;  // a missing pad byte at the very end is harmless
        return std::nullopt;
      }
      ++pos;
    }
  }

  // An output takes whole frames only; a torn last frame is left out.
  const std::size_t whole = data.size() - data.size() % format->blockAlign;
  if (whole == 0) return std::nullopt;
  return WavImage{*format, data.first(whole)};
}

}  // namespace qelvo::effects

// The WAV image parser against a second, deliberately plain reading of the same rules: first
// list every chunk the image holds, then pick the first "fmt " and the first non-empty
// "data" from that list. Both must agree on every input: accepted or not, the format, and
// exactly which bytes are the samples.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "effects/wav_image.h"

namespace {

struct ChunkAt {
  char id[4];
  std::size_t body;    // offset of the body in the image
  std::size_t length;  // as the header says; it fits in the image
};

std::uint32_t readLe(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Every chunk up to the first one that does not fit (or the end of the image).
std::vector<ChunkAt> listChunks(std::span<const std::uint8_t> image) {
  std::vector<ChunkAt> chunks;
  std::size_t pos = 12;
  while (pos + 8 <= image.size()) {
    ChunkAt c{};
    std::memcpy(c.id, image.data() + pos, 4);
    c.length = readLe(image.data() + pos + 4, 4);
    c.body = pos + 8;
    if (c.length > image.size() - c.body) break;
    chunks.push_back(c);
    pos = c.body + c.length;
    // An odd body is followed by a pad byte; only the last chunk may lack it.
    if (c.length % 2 == 1) {
      if (pos == image.size()) break;
      ++pos;
    }
  }
  return chunks;
}

struct Expected {
  qelvo::platform::PcmFormat format;
  const std::uint8_t* samples;
  std::size_t size;
};

std::optional<Expected> reference(std::span<const std::uint8_t> image) {
  if (image.size() < 36 || std::memcmp(image.data(), "RIFF", 4) != 0 || std::memcmp(image.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  const std::vector<ChunkAt> chunks = listChunks(image);
  const ChunkAt* fmt = nullptr;
  const ChunkAt* data = nullptr;
  for (const ChunkAt& c : chunks) {
    if (!fmt && std::memcmp(c.id, "fmt ", 4) == 0) fmt = &c;
    if (!data && std::memcmp(c.id, "data", 4) == 0 && c.length > 0) data = &c;
  }
  if (!fmt || !data || fmt->length < 16) return std::nullopt;
  const std::uint8_t* f = image.data() + fmt->body;
  qelvo::platform::PcmFormat format;
  format.formatTag = static_cast<std::uint16_t>(readLe(f, 2));
  format.channels = static_cast<std::uint16_t>(readLe(f + 2, 2));
  format.samplesPerSecond = readLe(f + 4, 4);
  format.averageBytesPerSecond = readLe(f + 8, 4);
  format.blockAlign = static_cast<std::uint16_t>(readLe(f + 12, 2));
  format.bitsPerSample = static_cast<std::uint16_t>(readLe(f + 14, 2));
  const unsigned bits = format.bitsPerSample;
  const bool usable = format.formatTag == 1 && format.channels >= 1 && format.channels <= 32 &&
                      format.samplesPerSecond >= 1000 && format.samplesPerSecond <= 384000 &&
                      (bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
                      format.blockAlign == format.channels * bits / 8;
  if (!usable) return std::nullopt;
  const std::size_t whole = data->length / format.blockAlign * format.blockAlign;
  if (whole == 0) return std::nullopt;
  return Expected{format, image.data() + data->body, whole};
}

bool sameFormat(const qelvo::platform::PcmFormat& a, const qelvo::platform::PcmFormat& b) {
  return a.formatTag == b.formatTag && a.channels == b.channels && a.samplesPerSecond == b.samplesPerSecond &&
         a.averageBytesPerSecond == b.averageBytesPerSecond && a.blockAlign == b.blockAlign &&
         a.bitsPerSample == b.bitsPerSample;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The parser must never read outside the image: give it a copy of exactly that size.
  std::vector<std::uint8_t> image(data, data + size);
  const std::span<const std::uint8_t> bytes(image);
  const std::optional<qelvo::effects::WavImage> parsed = qelvo::effects::parseWavImage(bytes);
  const std::optional<Expected> expected = reference(bytes);
  if (parsed.has_value() != expected.has_value()) std::abort();
  if (!parsed) return 0;
  if (!sameFormat(parsed->format, expected->format)) std::abort();
  if (parsed->samples.data() != expected->samples || parsed->samples.size() != expected->size) std::abort();
  return 0;
}

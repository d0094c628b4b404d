/*
 * Builds and reads the 44-byte header of a PCM WAV file and writes complete files from memory or
 * from another file. Both writeWavFile() forms work out the data length first, because the header
 * goes ahead of the data, and pass a function to writeReplacing() that delivers the data. If that
 * function returns false, the write counts as failed. Numbers are stored byte by byte, lowest
 * first, so the result does not depend on the machine's byte order.
 */
#include "recorder/wav_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/file_access.h"
#include "platform/file_paths.h"

namespace qelvo::recorder {
namespace {

// 44100 is 0xAC44 and is stored as 44 AC.
void put16(std::uint8_t* at, std::uint16_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Copies without the closing zero and without a bounds check; the caller provides the room.
void putText(std::uint8_t* at, const char* text) {
  for (; *text; ++text) *at++ = static_cast<std::uint8_t>(*text);
}

}  // namespace

std::array<std::uint8_t, kWavHeaderBytes> wavHeader(const platform::PcmFormat& f, std::uint32_t dataLength) {
  std::array<std::uint8_t, kWavHeaderBytes> h{};
  putText(&h[0], "RIFF");
  // The RIFF length leaves out its own first 8 bytes, so the other 36 header bytes are added: 1000
  // data bytes give 1036. Up to kMaxWavData the sum fits into 32 bits.
  put32(&h[4], dataLength + 36);
  putText(&h[8], "WAVEfmt ");
  put32(&h[16], 16);
  put16(&h[20], f.formatTag);
  put16(&h[22], f.channels);
  put32(&h[24], f.samplesPerSecond);
  put32(&h[28], f.averageBytesPerSecond);
  put16(&h[32], f.blockAlign);
  put16(&h[34], f.bitsPerSample);
  putText(&h[36], "data");
  put32(&h[40], dataLength);
  return h;
}

namespace {

// Writes the header and then the data through `body`, in place of any file at `path` (its
// permissions kept, through a link), as the system's file access replaces files.
template <class Body>
bool writeReplacing(const std::string& path, const platform::PcmFormat& format, std::uint64_t total, Body body) {
  // Tested before the length is narrowed to 32 bits, which would otherwise cut it silently.
  if (total > kMaxWavData || path.empty()) return false;
  const auto header = wavHeader(format, static_cast<std::uint32_t>(total));
  // A recording is the user's own file like any other they make.
  const auto replaced = platform::localFiles().replaceInPieces(
      path, platform::FileAccess::NewFile::Usual,
      [&](const platform::FileAccess::Write& write) { return write(header) && body(write); });
  return replaced == platform::FileAccess::Replaced::Done && fileExists(path);
}

std::uint16_t get16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

// Each byte is widened to unsigned before shifting; as a plain int, a high top byte would be
// shifted into the sign bit.
std::uint32_t get32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

}  // namespace

bool writeWavFile(const std::string& path, const platform::PcmFormat& format,
                  std::span<const std::vector<std::uint8_t>> blocks) {
  std::uint64_t total = 0;
  for (const auto& b : blocks) total += b.size();
  return writeReplacing(path, format, total, [&](const platform::FileAccess::Write& write) {
    for (const auto& b : blocks)
      if (!write(b)) return false;
    return true;
  });
}

bool writeWavFile(const std::string& path, const platform::PcmFormat& format, const std::string& source,
                  std::uint64_t offset, std::uint64_t dataLength) {
  return writeReplacing(path, format, dataLength, [&](const platform::FileAccess::Write& write) {
    std::ifstream in(platform::toFileSystemPath(source), std::ios::binary);
    if (!in || !in.seekg(static_cast<std::streamoff>(offset))) return false;
    // Copies at most 1 MiB at a time, so memory use does not grow with the take. 2,500,000 bytes
    // go in pieces of 1,048,576, 1,048,576 and 402,848.
    std::vector<std::uint8_t> chunk(1 << 20);
    for (std::uint64_t left = dataLength; left > 0;) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
      // A source that ends before dataLength bytes makes the whole write fail, as the header
      // already promises that length.
      if (!in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(n))) return false;
      if (!write(std::span<const std::uint8_t>(chunk.data(), n))) return false;
      left -= n;
    }
    return true;
  });
}

std::optional<WavHeaderFields> readWavHeader(std::span<const std::uint8_t> h) {
  auto text = [&](std::size_t at, const char* t) { return std::equal(t, t + std::strlen(t), h.begin() + at); };
  // The size comes first, so a shorter span is never read past its end. The RIFF length at offset
  // 4 is not compared, which lets spool files with a zero there pass.
  if (h.size() < kWavHeaderBytes || !text(0, "RIFF") || !text(8, "WAVEfmt ") || get32(&h[16]) != 16 ||
      !text(36, "data"))
    return std::nullopt;
  WavHeaderFields fields;
  fields.format.formatTag = get16(&h[20]);
  fields.format.channels = get16(&h[22]);
  fields.format.samplesPerSecond = get32(&h[24]);
  fields.format.averageBytesPerSecond = get32(&h[28]);
  fields.format.blockAlign = get16(&h[32]);
  fields.format.bitsPerSample = get16(&h[34]);
  // Returned as found and not checked against the file's real size; the spool relies on seeing the
  // zero.
  fields.dataLength = get32(&h[40]);
  return fields;
}

bool fileExists(const std::string& path) {
  std::ifstream in(platform::toFileSystemPath(path), std::ios::binary);
  return static_cast<bool>(in);
}

}  // namespace qelvo::recorder

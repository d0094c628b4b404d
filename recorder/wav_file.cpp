#include "recorder/wav_file.h"

#include <filesystem>
#include <fstream>

#include "platform/file_access.h"

namespace qelvo::recorder {
namespace {

void put16(std::uint8_t* at, std::uint16_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void putText(std::uint8_t* at, const char* text) {
  for (; *text; ++text) *at++ = static_cast<std::uint8_t>(*text);
}

}  // namespace

std::array<std::uint8_t, kWavHeaderBytes> wavHeader(const platform::PcmFormat& f, std::uint32_t dataLength) {
  std::array<std::uint8_t, kWavHeaderBytes> h{};
  putText(&h[0], "RIFF");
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

bool writeWavFile(const std::string& path, const platform::PcmFormat& format,
                  std::span<const std::vector<std::uint8_t>> blocks) {
  std::uint64_t total = 0;
  for (const auto& b : blocks) total += b.size();
  if (total > kMaxWavData || path.empty()) return false;
  const auto header = wavHeader(format, static_cast<std::uint32_t>(total));
  const auto replaced = platform::localFiles().replaceInPieces(path, [&](const platform::FileAccess::Write& write) {
    if (!write(header)) return false;
    for (const auto& b : blocks)
      if (!write(b)) return false;
    return true;
  });
  return replaced == platform::FileAccess::Replaced::Done && fileExists(path);
}

bool fileExists(const std::string& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return static_cast<bool>(in);
}

}  // namespace qelvo::recorder

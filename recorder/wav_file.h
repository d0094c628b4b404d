#pragma once
// A take as a WAV file: RIFF/WAVE, a 16-byte PCM format chunk and one data chunk (a 44-byte
// header), the frames as captured, no pad byte after an odd-length data chunk.

#include <array>
#include <optional>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_output.h"

namespace qelvo::recorder {

inline constexpr std::size_t kWavHeaderBytes = 44;
// The most data a RIFF length field can describe.
inline constexpr std::uint64_t kMaxWavData = 0xFFFFFFFFull - 36;

std::array<std::uint8_t, kWavHeaderBytes> wavHeader(const platform::PcmFormat& format, std::uint32_t dataLength);

// Writes header and blocks (in order) to a new file beside `path`, then puts it in place of
// any file of that name, with that file's permissions; a symbolic link at `path` stays and
// the file it leads to is the one replaced. False when the file cannot be written completely
// or the data is longer than a WAV file can hold; an existing file is then left as it was.
bool writeWavFile(const std::string& path, const platform::PcmFormat& format,
                  std::span<const std::vector<std::uint8_t>> blocks);
// The same, with the frames read from `dataLength` bytes of the file `source` from `offset` on.
bool writeWavFile(const std::string& path, const platform::PcmFormat& format, const std::string& source,
                  std::uint64_t offset, std::uint64_t dataLength);

// The format and data length a 44-byte header of this writer carries; empty when `header` is
// no such header.
struct WavHeaderFields {
  platform::PcmFormat format;
  std::uint32_t dataLength = 0;
};
std::optional<WavHeaderFields> readWavHeader(std::span<const std::uint8_t> header);

bool fileExists(const std::string& path);  // it can be opened for reading

}  // namespace qelvo::recorder

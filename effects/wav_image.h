#pragma once
// Reading a RIFF/WAVE file image held in memory: its PCM format and where its samples are.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/audio_output.h"

namespace qelvo::effects {

struct WavImage {
  platform::PcmFormat format;
  // The sample data inside the image, cut to whole frames; never empty.
  std::span<const std::uint8_t> samples;
};

// The format and samples of a playable linear-PCM image, or nothing when the image is not
// one: too short, wrong magic, a chunk running past the end, no "fmt " or no non-empty
// "data" chunk, or format fields no output could take.
std::optional<WavImage> parseWavImage(std::span<const std::uint8_t> image);

}  // namespace qelvo::effects

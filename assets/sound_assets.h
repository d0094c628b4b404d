#pragma once
// The board's 26 built-in clips SFX01 … SFX26, each a complete RIFF/WAVE file image that is
// compiled into the program and stays in its read-only data for the whole run.

#include <cstdint>
#include <span>

namespace qelvo::assets {

inline constexpr int kSoundCount = 26;

// The WAV image of clip SFXnn for number 1 … 26, pointing straight into the program's
// embedded data (nothing is copied); an empty span for any other number.
std::span<const std::uint8_t> sound(int number);

}  // namespace qelvo::assets

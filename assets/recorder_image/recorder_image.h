#pragma once
// The companion recorder's complete executable file, built before the board and compiled into
// it; read-only for the whole run.

#include <cstdint>
#include <span>

namespace qelvo::assets {

// Points straight into the program's embedded data (nothing is copied); empty in a program
// built without the recorder.
std::span<const std::uint8_t> recorderImage();

}  // namespace qelvo::assets

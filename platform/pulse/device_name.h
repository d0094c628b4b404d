#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace qelvo::platform {

// Longest device name the board shows, in characters.
inline constexpr std::size_t kDeviceNameCharacters = 31;

// The first `characters` characters (code points) of a UTF-8 text; never cuts one apart.
std::string firstCharacters(std::string_view utf8, std::size_t characters);

}  // namespace qelvo::platform

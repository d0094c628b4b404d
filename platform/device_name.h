#pragma once
// How long a sound device's name may be, and cutting a text to that many characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace qelvo::platform {

// Longest device name the board shows, in characters.
inline constexpr std::size_t kDeviceNameCharacters = 31;

// The first `characters` characters (code points) of a UTF-8 text; never cuts one apart.
inline std::string firstCharacters(std::string_view utf8, std::size_t characters) {
  std::size_t end = 0;
  std::size_t count = 0;
  while (end < utf8.size()) {
    // Each character begins with a byte that is not a continuation byte (10xxxxxx).
    std::size_t next = end + 1;
    while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) ++next;
    if (count == characters) break;
    ++count;
    end = next;
  }
  return std::string(utf8.substr(0, end));
}

}  // namespace qelvo::platform

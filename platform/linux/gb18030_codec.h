#pragma once
// The settings file's encoding, GB18030, with its mapping pinned here rather than taken from
// whichever edition the system's converter follows (see gb18030_tables.py for the editions).
//
// What this mapping guarantees:
//  - every Unicode scalar value has exactly one written form, and that form reads back as it;
//  - every byte sequence that reads as characters is written again as the same bytes, with
//    one exception: the two-byte code A2 E3, which older files hold for "€", reads as "€"
//    too, and "€" is written as the single byte 0x80 (the euro of the GBK code page 936, whose
//    profile reader takes A2 E3 for a private-use character);
//  - every character of the GBK code page 936 is written in its GBK form.
// Bytes that start no character read as U+FFFD, one for each such byte.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qelvo::platform::gb18030 {

// 0x81 … 0xFE: the first byte of a two-byte or a four-byte character (a four-byte character
// is two such pairs, so stepping by two from a lead byte stays on character boundaries).
constexpr bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

struct Character {
  char32_t codePoint;  // U+FFFD when the bytes at the position start no character
  std::size_t length;  // bytes taken: 1, 2 or 4
  bool valid;
};

// The character that starts at `pos` (< bytes.size()).
Character readCharacter(std::string_view bytes, std::size_t pos);

// Appends the written form of `codePoint`; false (and nothing appended) for a surrogate or a
// value beyond U+10FFFF.
bool appendCharacter(std::string& out, char32_t codePoint);

// The UTF-8 text of GB18030 bytes.
std::string toUtf8(std::string_view bytes);

// The GB18030 bytes of UTF-8 text; nothing when `utf8` is not well-formed UTF-8.
std::optional<std::string> fromUtf8(std::string_view utf8);

// As fromUtf8, but each byte that is not part of well-formed UTF-8 becomes U+FFFD.
std::string fromUtf8Lenient(std::string_view utf8);

}  // namespace qelvo::platform::gb18030

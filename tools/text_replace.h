#pragma once
// Replacing every occurrence of one text by another, character by character: the scan goes
// left to right, compares bytes exactly, continues after each match, and otherwise steps
// over one whole character, so a match never overlaps another and never starts inside a
// multi-byte character.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qelvo::tools {

// Number of bytes of the character that starts with `lead` (at least 1).
using CharWidth = std::function<std::size_t(unsigned char lead)>;

// UTF-8: 2, 3 or 4 for a lead byte of that length, else 1.
std::size_t utf8Width(unsigned char lead);

// `text` with every match of `from` replaced by `to`; `text` itself when `from` is empty.
// A character cut off by the end of the text is copied as it stands.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to, const CharWidth& width);

}  // namespace qelvo::tools

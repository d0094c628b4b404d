#pragma once
// The notepad's text as the settings file keeps it: one line, with the placeholder
// "（#换行符）" for every line break and one line break after the whole. Texts are UTF-8.
#include <string>
#include <string_view>

namespace qelvo::tools {

inline constexpr std::string_view kLineBreakPlaceholder = "（#换行符）";

// The stored form of the edit box's text. Its line ends ("\n", and "\r\n" or a lone "\r"
// where a text brings them) are first made CR LF; then every CR LF becomes the
// placeholder, and CR LF is appended.
std::string storedNote(std::string_view editText);

// The edit box's text for a stored value: every placeholder becomes a line break ("\n").
// A lone CR or LF in the value is left as it is.
std::string editNote(std::string_view stored);

}  // namespace qelvo::tools

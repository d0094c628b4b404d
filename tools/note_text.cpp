#include "tools/note_text.h"

#include "tools/text_replace.h"

namespace qelvo::tools {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Every line end of an edited text as CR LF.
std::string crLfLines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out.append(kCrLf);
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out.append(kCrLf);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string storedNote(std::string_view editText) {
  return replaceAll(crLfLines(editText), kCrLf, kLineBreakPlaceholder, utf8Width) + std::string(kCrLf);
}

std::string editNote(std::string_view stored) {
  // A value on one line of the file holds no CR LF of its own, so each placeholder is one
  // line break of the edit box.
  return replaceAll(stored, kLineBreakPlaceholder, "\n", utf8Width);
}

}  // namespace qelvo::tools

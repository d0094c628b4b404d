#include "tools/text_replace.h"

#include <algorithm>

namespace qelvo::tools {

std::size_t utf8Width(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to, const CharWidth& width) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, from.size(), from) == 0) {
      out.append(to);
      at += from.size();
      continue;
    }
    const std::size_t step =
        std::min(std::max<std::size_t>(width(static_cast<unsigned char>(text[at])), 1), text.size() - at);
    out.append(text.substr(at, step));
    at += step;
  }
  return out;
}

}  // namespace qelvo::tools

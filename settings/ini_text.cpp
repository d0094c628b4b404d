#include "settings/ini_text.h"

#include <vector>

namespace qelvo::settings::ini {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view trim(std::string_view s) { return trimRight(trimLeft(s)); }

// Position of the first `wanted` character at or after `from` that is a character of its
// own (not the second byte of a two-byte unit), or npos.
std::size_t findChar(std::string_view s, char wanted, std::size_t from, const LeadByte& lead) {
  for (std::size_t i = from; i < s.size();) {
    if (s[i] == wanted) return i;
    i += (lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
  }
  return std::string_view::npos;
}

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool namesEqual(std::string_view a, std::string_view b, const LeadByte& lead) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    if (lead(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      i += 2;
    } else {
      if (foldAscii(a[i]) != foldAscii(b[i])) return false;
      ++i;
    }
  }
  return true;
}

struct Line {
  std::string_view content;     // without its line end
  std::string_view terminator;  // "\r\n", "\n", "\r" or "" (the last line of a file without one)
};

// Lines end in CR LF, LF or a lone CR, as the profile reader takes them.
std::vector<Line> splitLines(std::string_view file) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < file.size()) {
    const std::size_t end = file.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back({file.substr(start), {}});
      break;
    }
    const std::size_t next = (file[end] == '\r' && end + 1 < file.size() && file[end + 1] == '\n') ? end + 2 : end + 1;
    lines.push_back({file.substr(start, end - start), file.substr(end, next - end)});
    start = next;
  }
  return lines;
}

struct Parsed {
  enum class Kind { Other, Section, Key } kind = Kind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key: the value with its blanks trimmed, still quoted
  std::size_t prefix = 0;  // key: length of the line up to the value ("=" and blanks after it)
};

Parsed parse(std::string_view content, const LeadByte& lead) {
  Parsed p;
  const std::string_view body = trimLeft(content);
  const std::size_t indent = content.size() - body.size();
  if (body.empty()) return p;
  if (body.front() == '[') {
    const std::size_t close = findChar(body, ']', 1, lead);
    p.kind = Parsed::Kind::Section;
    p.name = trim(body.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return p;
  }
  const std::size_t eq = findChar(body, '=', 0, lead);
  if (eq == std::string_view::npos) return p;
  p.kind = Parsed::Kind::Key;
  p.name = trim(body.substr(0, eq));
  const std::string_view rest = body.substr(eq + 1);
  p.value = trim(rest);
  p.prefix = indent + eq + 1 + (rest.size() - trimLeft(rest).size());
  return p;
}

bool isQuotePair(std::string_view s) {
  return s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front();
}

std::string_view unquote(std::string_view s) { return isQuotePair(s) ? s.substr(1, s.size() - 2) : s; }

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// True when the last byte of `name` opens a two-byte unit that has no second byte: in the
// file, the "]" or "=" after the name would be read as that second byte.
bool endsInLoneLeadByte(std::string_view name, const LeadByte& lead) {
  std::size_t i = 0;
  while (i + 1 < name.size()) i += lead(static_cast<unsigned char>(name[i])) ? 2 : 1;
  return i + 1 == name.size() && lead(static_cast<unsigned char>(name[i]));
}

bool isEmptyLine(const Line& line) { return trimLeft(line.content).empty() && !line.terminator.empty(); }

// Where [section] key is, or would go, in the lines of a file.
struct Place {
  std::optional<std::size_t> keyLine;     // the line holding the value
  std::optional<std::size_t> sectionEnd;  // last non-empty line of the first matching section
};

Place locate(const std::vector<Line>& lines, std::string_view section, std::string_view key, const LeadByte& lead) {
  Place place;
  bool inSection = false;
  bool inFirstSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Parsed p = parse(lines[i].content, lead);
    if (p.kind == Parsed::Kind::Section) {
      inSection = namesEqual(p.name, section, lead);
      inFirstSection = inSection && !place.sectionEnd;
      if (inFirstSection) place.sectionEnd = i;
      continue;
    }
    if (inFirstSection && !trimLeft(lines[i].content).empty()) place.sectionEnd = i;
    if (inSection && p.kind == Parsed::Kind::Key && namesEqual(p.name, key, lead)) {
      place.keyLine = i;
      return place;
    }
  }
  return place;
}

}  // namespace

std::optional<std::string> findValue(std::string_view file, std::string_view section, std::string_view key,
                                     const LeadByte& lead) {
  section = trim(section);
  key = trim(key);
  bool inSection = false;
  for (const Line& line : splitLines(file)) {
    const Parsed p = parse(line.content, lead);
    if (p.kind == Parsed::Kind::Section) {
      inSection = namesEqual(p.name, section, lead);
    } else if (inSection && p.kind == Parsed::Kind::Key && namesEqual(p.name, key, lead)) {
      return std::string(unquote(p.value));
    }
  }
  return std::nullopt;
}

std::string lineText(std::string_view text) {
  const bool altered = !text.empty() && (isBlank(text.front()) || isBlank(text.back()) || isQuotePair(text));
  if (!altered) return std::string(text);
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

std::optional<std::string> withValue(std::string_view file, std::string_view section, std::string_view key,
                                     std::string_view value, const LeadByte& lead) {
  section = trim(section);
  key = trim(key);
  if (section.empty() || key.empty() || hasLineBreak(section) || hasLineBreak(key)) return std::nullopt;
  if (findChar(section, ']', 0, lead) != std::string_view::npos) return std::nullopt;
  if (findChar(key, '=', 0, lead) != std::string_view::npos || key.front() == '[') return std::nullopt;
  if (endsInLoneLeadByte(section, lead) || endsInLoneLeadByte(key, lead)) return std::nullopt;

  std::size_t emptyLinesAfter = 0;
  while (value.size() >= kLineEnd.size() && value.substr(value.size() - kLineEnd.size()) == kLineEnd) {
    value.remove_suffix(kLineEnd.size());
    ++emptyLinesAfter;
  }
  if (hasLineBreak(value)) return std::nullopt;

  const std::vector<Line> lines = splitLines(file);
  const Place place = locate(lines, section, key, lead);

  std::string out;
  out.reserve(file.size() + section.size() + key.size() + value.size() + 16);
  auto emitValueLines = [&](std::string_view prefix) {
    out += prefix;
    out += lineText(value);
    out += kLineEnd;
    for (std::size_t n = 0; n < emptyLinesAfter; ++n) out += kLineEnd;
  };
  auto emitLine = [&](const Line& line, bool needsEnd) {
    out += line.content;
    out += (needsEnd && line.terminator.empty()) ? kLineEnd : line.terminator;
  };

  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (place.keyLine && i == *place.keyLine) {
      const Parsed p = parse(lines[i].content, lead);
      emitValueLines(lines[i].content.substr(0, p.prefix));
      // The empty lines written after the value take the place of empty lines already there.
      for (std::size_t n = 0; n < emptyLinesAfter && i + 1 < lines.size() && isEmptyLine(lines[i + 1]); ++n) ++i;
      continue;
    }
    const bool insertAfter = !place.keyLine && place.sectionEnd && i == *place.sectionEnd;
    const bool last = i + 1 == lines.size();
    emitLine(lines[i], insertAfter || (last && !place.keyLine && !place.sectionEnd));
    if (insertAfter) {
      std::string prefix(key);
      prefix += '=';
      emitValueLines(prefix);
    }
  }
  if (!place.keyLine && !place.sectionEnd) {
    out += '[';
    out += section;
    out += ']';
    out += kLineEnd;
    std::string prefix(key);
    prefix += '=';
    emitValueLines(prefix);
  }
  return out;
}

}  // namespace qelvo::settings::ini

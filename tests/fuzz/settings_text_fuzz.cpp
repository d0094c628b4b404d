// The settings text reader and writer on arbitrary files. A write either is refused or gives
// a file in which the value reads back as asked, every other value reads as before, and the
// same write again changes nothing. Names and values come either as the file's own bytes or
// as UTF-8 text converted the way the settings file converts it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/linux/gb18030_codec.h"
#include "settings/ini_text.h"

namespace {

namespace ini = qelvo::settings::ini;
namespace gb = qelvo::platform::gb18030;

const ini::LeadByte kLead = [](unsigned char b) { return gb::isLeadByte(b); };

void check(bool ok) {
  if (!ok) std::abort();
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Names are the same when their blanks aside they differ only in the case of ASCII letters
// that are characters of their own.
bool sameName(std::string_view a, std::string_view b) {
  a = trimmed(a);
  b = trimmed(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (gb::isLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Section and key names the file seems to hold, to ask for before and after the write.
std::vector<std::pair<std::string, std::string>> probes(std::string_view file) {
  std::vector<std::pair<std::string, std::string>> found;
  std::string section;
  std::size_t start = 0;
  while (start <= file.size() && found.size() < 64) {
    std::size_t end = file.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = file.size();
    const std::string_view line = trimmed(file.substr(start, end - start));
    if (!line.empty() && line.front() == '[') {
      const std::size_t close = line.find(']');
      section = std::string(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
      found.emplace_back(section, std::string(line.substr(0, eq)));
    }
    start = end + 1;
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const bool asText = in.ConsumeBool();
  std::string section = in.ConsumeRandomLengthString(16);
  std::string key = in.ConsumeRandomLengthString(16);
  std::string value = in.ConsumeRandomLengthString(64);
  const std::string file = in.ConsumeRemainingBytesAsString();
  const std::string text = value;  // the value as the program gave it, when asText

  if (asText) {
    // As the settings file does it: UTF-8 in the program, refused when it is not UTF-8.
    const std::optional<std::string> s = gb::fromUtf8(section);
    const std::optional<std::string> k = gb::fromUtf8(key);
    const std::optional<std::string> v = gb::fromUtf8(value);
    if (!s || !k || !v) return 0;
    section = *s;
    key = *k;
    value = *v;
  }

  const std::optional<std::string> after = ini::withValue(file, section, key, value, kLead);
  if (!after) return 0;

  // Line breaks at the very end of the value are empty lines after it, not part of it.
  std::string_view asked = value;
  while (asked.size() >= 2 && asked.substr(asked.size() - 2) == "\r\n") asked.remove_suffix(2);
  const std::optional<std::string> stored = ini::findValue(*after, section, key, kLead);
  check(stored.has_value() && *stored == asked);
  if (asText) {
    std::string_view given = text;
    while (given.size() >= 2 && given.substr(given.size() - 2) == "\r\n") given.remove_suffix(2);
    check(gb::toUtf8(*stored) == given);
  }

  for (const auto& [s, k] : probes(file)) {
    if (sameName(s, section) && sameName(k, key)) continue;
    check(ini::findValue(file, s, k, kLead) == ini::findValue(*after, s, k, kLead));
  }

  const std::optional<std::string> twice = ini::withValue(*after, section, key, value, kLead);
  check(twice.has_value() && *twice == *after);
  return 0;
}

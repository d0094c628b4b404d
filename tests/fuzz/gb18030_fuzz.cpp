// The settings file's encoding. Read as GB18030, any bytes give UTF-8 that is written again
// as the same bytes (a byte that starts no character as U+FFFD's code, A2 E3 as 0x80); read
// as UTF-8, any well-formed text is written as bytes that read back as that text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/gb18030_codec.h"

namespace {

namespace gb = qelvo::platform::gb18030;

bool inRange(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// How many bytes the character at `pos` takes, and whether it is one, by the shape of the
// codes alone: 1 for ASCII and 0x80, 2 for lead + second byte, 4 for lead, digit, lead,
// digit inside the two assigned four-byte areas; anything else is one bad byte.
std::pair<std::size_t, bool> shape(std::string_view s, std::size_t pos) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  const std::size_t left = s.size() - pos;
  if (b(0) <= 0x80) return {1, true};
  if (!inRange(b(0), 0x81, 0xFE) || left < 2) return {1, false};
  if (inRange(b(1), 0x40, 0x7E) || inRange(b(1), 0x80, 0xFE)) return {2, true};
  if (left < 4 || !inRange(b(1), 0x30, 0x39) || !inRange(b(2), 0x81, 0xFE) || !inRange(b(3), 0x30, 0x39))
    return {1, false};
  const std::uint32_t linear = (((b(0) - 0x81u) * 10 + (b(1) - 0x30u)) * 126 + (b(2) - 0x81u)) * 10 + (b(3) - 0x30u);
  const bool assigned = linear < 39420 || (linear >= 189000 && linear < 189000 + 0x100000);
  return {assigned ? 4 : 1, assigned};
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // Bytes → text → bytes.
  std::string expectedBytes;
  for (std::size_t pos = 0; pos < input.size();) {
    const auto [length, valid] = shape(input, pos);
    const gb::Character c = gb::readCharacter(input, pos);
    check(c.length == length && c.valid == valid);
    check(valid || c.codePoint == 0xFFFD);
    const std::string_view unit = input.substr(pos, length);
    std::string written;
    check(gb::appendCharacter(written, c.codePoint));
    if (valid && unit != "\xA2\xE3") check(written == unit);
    if (unit == "\xA2\xE3") check(c.codePoint == 0x20AC && written == "\x80");
    expectedBytes += written;
    pos += length;
  }
  const std::string text = gb::toUtf8(input);
  const std::optional<std::string> again = gb::fromUtf8(text);
  check(again.has_value() && *again == expectedBytes);
  check(gb::toUtf8(*again) == text);

  // Text → bytes → text.
  if (const std::optional<std::string> bytes = gb::fromUtf8(input)) {
    check(gb::toUtf8(*bytes) == input);
    check(gb::fromUtf8Lenient(input) == *bytes);
  } else {
    const std::string lenient = gb::fromUtf8Lenient(input);
    const std::string back = gb::toUtf8(lenient);
    check(gb::fromUtf8(back).has_value() && *gb::fromUtf8(back) == lenient);
  }
  return 0;
}

#include "platform/linux/gb18030_text.h"

#include <iconv.h>

#include <cerrno>

namespace qelvo::platform {
namespace {

// Converts `in` from one encoding to another with iconv; each byte iconv refuses is
// replaced by what `substitute` gives for it and skipped.
template <typename Substitute>
std::string convert(const char* to, const char* from, std::string_view in, Substitute substitute) {
  std::string out;
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  out.reserve(in.size() * 3 / 2 + 8);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char buffer[1024];
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ (not valid here) or EINVAL (cut short at the end): substitute one byte.
    out += substitute(static_cast<unsigned char>(*src));
    ++src;
    --srcLeft;
  }
  ::iconv_close(cd);
  return out;
}

}  // namespace

std::string Gb18030Text::fromUtf8(std::string_view utf8) {
  // U+FFFD in GB18030.
  return convert("GB18030", "UTF-8", utf8, [](unsigned char) { return std::string("\x84\x31\xA4\x37"); });
}

std::string Gb18030Text::toUtf8(std::string_view ansi) {
  return convert("UTF-8", "GB18030", ansi, [](unsigned char byte) {
    return std::string(byte == 0x80 ? "\xE2\x82\xAC" : "\xEF\xBF\xBD");
  });
}

bool Gb18030Text::isLeadByte(unsigned char byte) { return leadByte(byte); }

}  // namespace qelvo::platform

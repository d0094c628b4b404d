#pragma once
#include "platform/ansi_text.h"
#include "platform/linux/gb18030_codec.h"

namespace qelvo::platform {

// The settings file's text: GB18030, which is byte for byte GBK for every character GBK
// has and can hold every other character too. The mapping is our own (gb18030_codec.h),
// not the system converter's, so a file reads the same on every system.
//
// fromUtf8 and toUtf8 never fail: a byte sequence that is not GB18030 comes out as U+FFFD
// (a lone 0x80, the euro sign of the GBK code page, as "€"), and text that is not UTF-8
// goes in as U+FFFD. fromUtf8Exact refuses text that is not UTF-8.
class Gb18030Text : public AnsiText {
 public:
  std::string fromUtf8(std::string_view utf8) override { return gb18030::fromUtf8Lenient(utf8); }
  std::string toUtf8(std::string_view ansi) override { return gb18030::toUtf8(ansi); }
  std::optional<std::string> fromUtf8Exact(std::string_view utf8) override { return gb18030::fromUtf8(utf8); }
  // 0x81 … 0xFE. A four-byte character is two such pairs, so stepping by two from a lead
  // byte stays on character boundaries.
  bool isLeadByte(unsigned char byte) override { return leadByte(byte); }

  static bool leadByte(unsigned char byte) { return gb18030::isLeadByte(byte); }
};

}  // namespace qelvo::platform

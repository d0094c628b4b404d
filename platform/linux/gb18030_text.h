#pragma once
#include "platform/ansi_text.h"

namespace qelvo::platform {

// The settings file's text: GB18030, which is byte for byte GBK for every character GBK
// has and can hold every other character too.
//
// Conversions never fail: a byte sequence that is not GB18030 comes out as U+FFFD (a lone
// 0x80, the euro sign of the older Windows GBK code page, as "€"), and text that is not
// UTF-8 goes in as U+FFFD.
class Gb18030Text : public AnsiText {
 public:
  std::string fromUtf8(std::string_view utf8) override;
  std::string toUtf8(std::string_view ansi) override;
  // 0x81 … 0xFE. A four-byte character is two such pairs, so stepping by two from a lead
  // byte stays on character boundaries.
  bool isLeadByte(unsigned char byte) override;

  static bool leadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
};

}  // namespace qelvo::platform

// The settings file's encoding: GB18030 through iconv.
#include "platform/linux/gb18030_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qelvo::platform {
namespace {

TEST(Gb18030Text, ConvertsBothWays) {
  // UTF-8 text, its GB18030 bytes (the first three also GBK).
  const std::pair<std::string, std::string> cases[] = {
      {"Realtek HD", "Realtek HD"},
      {"声卡输出", "\xC9\xF9\xBF\xA8\xCA\xE4\xB3\xF6"},
      {"（#换行符）", "\xA3\xA8#\xBB\xBB\xD0\xD0\xB7\xFB\xA3\xA9"},
      {"€", "\xA2\xE3"},
      {"😀", "\x94\x39\xFC\x36"},
      {"𠀀", "\x95\x32\x82\x36"},
  };
  Gb18030Text text;
  for (const auto& [utf8, gb] : cases) {
    EXPECT_EQ(text.fromUtf8(utf8), gb) << utf8;
    EXPECT_EQ(text.toUtf8(gb), utf8) << utf8;
  }
}

TEST(Gb18030Text, BadInputBecomesReplacementCharacters) {
  Gb18030Text text;
  EXPECT_EQ(text.toUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(text.toUtf8("a\xC9"), "a\xEF\xBF\xBD");            // cut short at the end
  EXPECT_EQ(text.toUtf8("\x80"), "€");                          // the older GBK code page's euro
  EXPECT_EQ(text.fromUtf8("a\xC3" "b"), "a\x84\x31\xA4\x37" "b");  // not UTF-8
  EXPECT_EQ(text.toUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Gb18030Text, LeadBytes) {
  Gb18030Text text;
  EXPECT_FALSE(text.isLeadByte(0x7F));
  EXPECT_FALSE(text.isLeadByte(0x80));
  EXPECT_TRUE(text.isLeadByte(0x81));
  EXPECT_TRUE(text.isLeadByte(0xFE));
  EXPECT_FALSE(text.isLeadByte(0xFF));
}

}  // namespace
}  // namespace qelvo::platform

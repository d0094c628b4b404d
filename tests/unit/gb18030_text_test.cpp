// The settings file's encoding: GB18030 with its mapping pinned in our own tables, written so
// that the GBK code page 936 reads it as we meant wherever it can hold the text.
#include "platform/linux/gb18030_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qelvo::platform {
namespace {

std::string utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | c >> 6), s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | c >> 12), s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | c >> 18), s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (c >> 6 & 0x3F)), s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

struct Form {
  const char* what;
  char32_t codePoint;
  std::string bytes;
};

TEST(Gb18030Text, EveryCharacterHasOneFormThatReadsBackAsIt) {
  const Form cases[] = {
      {"ASCII", U'R', "R"},
      {"GBK hanzi", U'声', "\xC9\xF9"},
      {"full-width parenthesis", U'（', "\xA3\xA8"},
      {"GBK middle dot", 0x00B7, "\xA1\xA4"},
      {"GBK em dash", 0x2014, "\xA1\xAA"},
      {"GBK user area", 0xE000, "\xAA\xA1"},
      {"the euro sign as code page 936 writes it", 0x20AC, "\x80"},
      {"U+0080 is not the byte 0x80", 0x0080, "\x81\x30\x81\x30"},
      {"replacement character", 0xFFFD, "\x84\x31\xA4\x37"},
      {"emoji", 0x1F600, "\x94\x39\xFC\x36"},
      {"first beyond U+FFFF", 0x10000, "\x90\x30\x81\x30"},
      {"last code point", 0x10FFFF, "\xE3\x32\x9A\x35"},
      // Two-byte codes that code page 936 reads as private-use characters: they read here as
      // the standard characters this system's readers have always given, and the private-use
      // characters take four-byte codes.
      {"A2E3's private-use reading", 0xE76C, "\x83\x36\xC7\x39"},
      {"vertical comma", 0xFE10, "\xA6\xD9"},
      {"its private-use sibling", 0xE78D, "\x84\x31\x82\x36"},
      {"vertical ideographic full stop", 0xFE12, "\xA6\xDA"},
      {"its private-use sibling", 0xE78E, "\x84\x31\x82\x38"},
      {"m with acute", 0x1E3F, "\xA8\xBC"},
      {"its private-use sibling", 0xE7C7, "\x81\x35\xF4\x37"},
      {"n with grave", 0x01F9, "\xA8\xBF"},
      {"its private-use sibling", 0xE7C8, "\x83\x36\xC8\x30"},
      {"ideographic variation indicator", 0x303E, "\xA9\x89"},
      {"ideographic description character", 0x2FFB, "\xA9\x95"},
      {"A989's private-use reading", 0xE7E7, "\x83\x36\xC8\x31"},
      {"CJK radical", 0x2E81, "\xFE\x50"},
      {"FE50's private-use reading", 0xE815, "\x83\x36\xC9\x34"},
      {"CJK ideograph of row FE", 0x9FB4, "\xFE\x59"},
      {"its private-use sibling", 0xE81E, "\x82\x35\x90\x37"},
      {"ideograph beyond U+FFFF in row FE", 0x20087, "\xFE\x51"},
      {"its private-use sibling", 0xE816, "\x95\x32\x90\x31"},
      {"the last of row FE", 0x9FBB, "\xFE\xA0"},
      {"its private-use sibling", 0xE864, "\x82\x35\x91\x34"},
  };
  Gb18030Text text;
  for (const Form& c : cases) {
    const std::string utf8 = utf8Of(c.codePoint);
    EXPECT_EQ(text.fromUtf8Exact(utf8), c.bytes) << c.what;
    EXPECT_EQ(text.toUtf8(c.bytes), utf8) << c.what;
  }
}

TEST(Gb18030Text, OlderFormsStillReadAsBefore) {
  Gb18030Text text;
  EXPECT_EQ(text.toUtf8("\xA2\xE3"), "€");  // how earlier versions wrote the euro sign
  EXPECT_EQ(text.toUtf8("Realtek \xC9\xF9\xBF\xA8"), "Realtek 声卡");
  // The private-use characters that the system's converter could not write, and the
  // four-byte codes it read as characters that it then wrote as two-byte codes.
  const char32_t privateUse[] = {0xE78D, 0xE78E, 0xE78F, 0xE790, 0xE791, 0xE792, 0xE793, 0xE794,
                                 0xE795, 0xE796, 0xE816, 0xE817, 0xE818, 0xE81E, 0xE826, 0xE82B,
                                 0xE82C, 0xE831, 0xE832, 0xE83B, 0xE843, 0xE854, 0xE855, 0xE864};
  for (const char32_t c : privateUse) {
    const std::optional<std::string> bytes = text.fromUtf8Exact(utf8Of(c));
    ASSERT_TRUE(bytes) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(bytes->size(), 4u) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(text.toUtf8(*bytes), utf8Of(c)) << std::hex << static_cast<unsigned>(c);
  }
  const std::string fourByte[] = {"\x95\x32\x90\x31", "\x95\x32\x90\x33", "\x95\x32\x97\x30",
                                  "\x95\x36\xB9\x37", "\x96\x30\xBA\x35", "\x96\x35\xB6\x30"};
  for (const std::string& bytes : fourByte) EXPECT_EQ(text.fromUtf8Exact(text.toUtf8(bytes)), bytes);
}

TEST(Gb18030Text, AllCodePointsAndAllCodesRoundTrip) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string bytes;
    ASSERT_TRUE(gb18030::appendCharacter(bytes, c)) << std::hex << static_cast<unsigned>(c);
    const gb18030::Character back = gb18030::readCharacter(bytes, 0);
    ASSERT_TRUE(back.valid && back.codePoint == c && back.length == bytes.size())
        << std::hex << static_cast<unsigned>(c);
  }
  const auto roundTrip = [](const std::string& bytes) {
    const gb18030::Character c = gb18030::readCharacter(bytes, 0);
    std::string again;
    return c.valid && c.length == bytes.size() && gb18030::appendCharacter(again, c.codePoint) && again == bytes;
  };
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F || (lead == 0xA2 && trail == 0xE3)) continue;
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_TRUE(roundTrip(code)) << std::hex << lead << " " << trail;
    }
  }
  for (std::uint32_t linear = 0; linear < 39420; ++linear) {
    const std::string code{static_cast<char>(0x81 + linear / 12600), static_cast<char>(0x30 + linear / 1260 % 10),
                           static_cast<char>(0x81 + linear / 10 % 126), static_cast<char>(0x30 + linear % 10)};
    ASSERT_TRUE(roundTrip(code)) << linear;
  }
}

TEST(Gb18030Text, BadInput) {
  Gb18030Text text;
  // The byte strings are split where a hex escape would run on into the next character.
  // clang-format off
  EXPECT_EQ(text.toUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(text.toUtf8("a\xC9"), "a\xEF\xBF\xBD");                       // cut short at the end
  EXPECT_EQ(text.toUtf8("\x81\x30\x81"), "\xEF\xBF\xBD" "0\xEF\xBF\xBD");  // a four-byte code cut short
  EXPECT_EQ(text.toUtf8("\x84\x31\xA5\x30"), "\xEF\xBF\xBD" "1\xEF\xBF\xBD" "0");  // unassigned
  EXPECT_EQ(text.toUtf8("\xC9="), "\xEF\xBF\xBD=");                       // no second byte
  EXPECT_EQ(text.toUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(text.fromUtf8("a\xC3" "b"), "a\x84\x31\xA4\x37" "b");  // not UTF-8
  // clang-format on
  const std::string notUtf8[] = {"a\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\x80"};
  for (const std::string& s : notUtf8) EXPECT_FALSE(text.fromUtf8Exact(s)) << s;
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

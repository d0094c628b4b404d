/*
 * Checks firstCharacters, which shortens UTF-8 text to a number of characters rather than bytes,
 * so that a cut never splits a character.
 */
#include "platform/device_name.h"

#include <gtest/gtest.h>

namespace qelvo::platform {
namespace {

TEST(DeviceName, CutsOnCharacterBoundaries) {
  struct Case {
    std::string in;
    std::size_t characters;
    std::string out;
  };
  // The emoji takes four bytes but counts once, so a limit of 3 keeps it and drops the x.
  const Case cases[] = {
      {"", 31, ""},
      {"Built-in Audio Analog Stereo", 31, "Built-in Audio Analog Stereo"},
      {std::string(40, 'a'), 31, std::string(31, 'a')},
      {"Qelvo测试声卡", 31, "Qelvo测试声卡"},
      {"Qelvo测试声卡", 7, "Qelvo测试"},
      {"声卡😀x", 3, "声卡😀"},
      {"ab\xE6\xB5", 3, "ab\xE6\xB5"},  // a broken last character is not split further
      {"abc", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(firstCharacters(c.in, c.characters), c.out) << c.in;
  std::string chinese;
  for (int i = 0; i < 40; ++i) chinese += "声";
  // 31 characters of three bytes each make 93 bytes.
  EXPECT_EQ(firstCharacters(chinese, kDeviceNameCharacters).size(), 31u * 3);
}

}  // namespace
}  // namespace qelvo::platform

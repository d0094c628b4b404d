// Our settings writer and reader against the system's own profile functions, in one process:
// what either writes, the other reads as the same text, byte for byte in the system's ANSI
// code page (936 under the test run's Chinese locale).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "settings/settings_file.h"
#include "tests/unit/file_helpers.h"

namespace qelvo {
namespace {

struct Case {
  const char* what;
  std::string value;  // UTF-8
};

std::vector<Case> cases() {
  return {
      {"plain", "Qelvo测试声卡"},
      {"double quotes around", "\"引号里的话\""},
      {"single quotes around", "'单引号'"},
      {"a quote inside", "他说\"好\"了"},
      {"blanks inside", "a  b   c"},
      {"CJK and full-width", "请点击检测并确定，进入不卡麦模式（#换行符）"},
      {"euro sign", "价格€5"},
      {"10,000 bytes", std::string(10000, 'x')},
      {"empty", ""},
  };
}

// The system's reader, in the ANSI code page, with the buffer the board's reader uses.
std::string systemRead(const std::string& path, const std::string& section, const std::string& key) {
  platform::AnsiText& text = platform::ansiText();
  std::vector<char> buffer(10240);
  const std::string file = text.fromUtf8(path);
  ::GetPrivateProfileStringA(text.fromUtf8(section).c_str(), text.fromUtf8(key).c_str(), "", buffer.data(),
                             static_cast<DWORD>(buffer.size()), file.c_str());
  return text.toUtf8(buffer.data());
}

void systemWrite(const std::string& path, const std::string& section, const std::string& key,
                 const std::string& value) {
  platform::AnsiText& text = platform::ansiText();
  ASSERT_TRUE(::WritePrivateProfileStringA(text.fromUtf8(section).c_str(), text.fromUtf8(key).c_str(),
                                           text.fromUtf8(value).c_str(), text.fromUtf8(path).c_str()));
}

// Windows paths for the A functions ("\" between folders).
std::string native(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

TEST(ProfileInterop, TheCodePageIsChinese) { EXPECT_EQ(::GetACP(), 936u); }

TEST(ProfileInterop, OurWriterTheSystemsReader) {
  testing::TempDir dir;
  const std::string path = dir.file("配置.ini");
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    settings::writeValue(path, "声卡输出", "默认声卡输出", c.value);
    // The system reader drops a pair of quotation marks, as ours does.
    EXPECT_EQ(systemRead(native(path), "声卡输出", "默认声卡输出"),
              settings::readValue(path, "声卡输出", "默认声卡输出"));
  }
}

TEST(ProfileInterop, TheSystemsWriterOurReader) {
  testing::TempDir dir;
  const std::string path = dir.file("配置.ini");
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    systemWrite(native(path), "记事本", "内容", c.value);
    EXPECT_EQ(settings::readValue(path, "记事本", "内容"), systemRead(native(path), "记事本", "内容"));
  }
}

TEST(ProfileInterop, ValuesComeBackAsWritten) {
  testing::TempDir dir;
  const std::string path = dir.file("配置.ini");
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    settings::writeValue(path, "挂机工具", "密码", c.value);
    // Our writer quotes a value that the reader would otherwise strip of its quotes or blanks.
    EXPECT_EQ(systemRead(native(path), "挂机工具", "密码"), c.value);
  }
}

TEST(ProfileInterop, SectionsOfBothWritersLiveTogether) {
  testing::TempDir dir;
  const std::string path = dir.file("配置.ini");
  settings::writeValue(path, "声卡输出", "默认声卡输出", "设备一");
  systemWrite(native(path), "记事本", "内容", "笔记");
  settings::writeValue(path, "挂机工具", "密码", "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
  EXPECT_EQ(systemRead(native(path), "声卡输出", "默认声卡输出"), "设备一");
  EXPECT_EQ(settings::readValue(path, "记事本", "内容"), "笔记");
  EXPECT_EQ(systemRead(native(path), "挂机工具", "密码"), "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
}

}  // namespace
}  // namespace qelvo

// The settings seams: the INI operations reach text and files only through the platform
// interfaces they are given, and a FileStore asks for its file's path at each access.
#include "settings/settings_store.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "tests/fakes/memory_files.h"
#include "tests/unit/file_helpers.h"

namespace qelvo::settings {
namespace {

// An encoding that shows where conversions happen: ASCII upper case in the file, lower case
// in the program; '~' opens a two-byte character.
class UpperText : public platform::AnsiText {
 public:
  std::string fromUtf8(std::string_view utf8) override {
    std::string out(utf8);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
  }
  std::string toUtf8(std::string_view ansi) override {
    std::string out(ansi);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }
  std::optional<std::string> fromUtf8Exact(std::string_view utf8) override { return fromUtf8(utf8); }
  bool isLeadByte(unsigned char byte) override { return byte == '~'; }
};

TEST(IniFiles, ConvertsAndStoresThroughTheGivenServices) {
  UpperText text;
  fakes::MemoryFiles files;
  IniFiles ini(text, files);

  ini.writeValue("/a/配置.ini", "card", "name", "value");
  EXPECT_EQ(files.files["/a/配置.ini"], "[CARD]\r\nNAME=VALUE\r\n");
  EXPECT_EQ(ini.readValue("/a/配置.ini", "card", "name"), "value");
  // The settings file may hold the idle lock's hash: made for its owner only.
  EXPECT_EQ(files.madeAs["/a/配置.ini"], platform::FileAccess::NewFile::Private);

  // The lead-byte rule is the given encoding's: "~]" is one character, so "[x~]" opens no
  // section named "x~" and the key is not found there.
  files.files["/b.ini"] = "[X~]\r\nK=1\r\n";
  EXPECT_EQ(ini.readValue("/b.ini", "x~", "k"), "");
  files.files["/c.ini"] = "[X]\r\nK=1\r\n";
  EXPECT_EQ(ini.readValue("/c.ini", "x", "k"), "1");

  // Writing the same value again leaves the file alone.
  const int before = files.replacements;
  ini.writeValue("/a/配置.ini", "card", "name", "value");
  EXPECT_EQ(files.replacements, before);
}

TEST(IniFiles, UnusableOrReadOnlyFilesStayAsTheyWere) {
  UpperText text;
  fakes::MemoryFiles files;
  IniFiles ini(text, files);
  files.files["/ro.ini"] = "[S]\r\nK=OLD\r\n";
  files.readOnly.insert("/ro.ini");
  ini.writeValue("/ro.ini", "s", "k", "new");
  EXPECT_EQ(files.files["/ro.ini"], "[S]\r\nK=OLD\r\n");
  EXPECT_EQ(ini.readValue("/ro.ini", "s", "k"), "old");

  files.unusable.insert("/dir.ini");
  ini.writeValue("/dir.ini", "s", "k", "new");
  EXPECT_EQ(files.files.count("/dir.ini"), 0u);
  EXPECT_EQ(files.replacements, 1);  // the read-only file was asked, the unusable one never
}

// Messages of the qelvo.settings category while it lives, with the category switched on or off.
class SettingsLog {
 public:
  explicit SettingsLog(bool on) {
    QLoggingCategory::setFilterRules(on ? QStringLiteral("qelvo.settings=true") : QString());
    lines_ = &lines;
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
      if (context.category && std::string(context.category) == "qelvo.settings") lines_->push_back(text.toStdString());
    });
  }
  ~SettingsLog() {
    qInstallMessageHandler(previous_);
    QLoggingCategory::setFilterRules(QString());
    lines_ = nullptr;
  }
  std::vector<std::string> lines;

 private:
  static inline std::vector<std::string>* lines_ = nullptr;
  QtMessageHandler previous_;
};

TEST(IniFiles, RefusedWritesAreLoggedOnlyWhenAsked) {
  UpperText text;
  fakes::MemoryFiles files;
  IniFiles ini(text, files);
  files.files["/ro.ini"] = "[S]\r\nK=OLD\r\n";
  files.readOnly.insert("/ro.ini");
  {
    SettingsLog log(false);
    ini.writeValue("/ro.ini", "s", "k", "new");
    EXPECT_TRUE(log.lines.empty());
  }
  SettingsLog log(true);
  ini.writeValue("/ro.ini", "s", "k", "new");
  ini.writeValue("/ro.ini", "s", "k", "two\r\nlines");
  ini.writeValue("", "s", "k", "v");
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[0], "not stored: /ro.ini is read-only");
  EXPECT_EQ(log.lines[1], "not stored: [s] k cannot be written as one INI line");
  EXPECT_EQ(log.lines[2], "not stored: empty path, section or key");
  // The value itself (a password hash, a note) never appears in the log.
  for (const std::string& line : log.lines) EXPECT_EQ(line.find("new"), std::string::npos) << line;
}

TEST(FileStore, AsksForThePathAtEachAccess) {
  qelvo::testing::TempDir dir;
  std::string path = dir.file("one.ini");
  FileStore store([&] { return path; });
  store.write("声卡输出", "默认声卡输出", "第一");
  path = dir.file("two.ini");
  EXPECT_EQ(store.read("声卡输出", "默认声卡输出"), "");
  store.write("声卡输出", "默认声卡输出", "第二");
  EXPECT_EQ(readValue(dir.file("one.ini"), "声卡输出", "默认声卡输出"), "第一");
  EXPECT_EQ(store.read("声卡输出", "默认声卡输出"), "第二");
}

}  // namespace
}  // namespace qelvo::settings

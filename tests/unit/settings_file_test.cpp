// Reading and writing real settings files: the bytes on disk, the legacy GBK files, and the
// failures that must leave a file as it was.
#include "settings/settings_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/linux/gb18030_text.h"
#include "platform/linux/posix_file_access.h"
#include "tests/unit/file_helpers.h"

namespace qelvo::settings {
namespace {

using qelvo::testing::fileBytes;
using qelvo::testing::TempDir;
using qelvo::testing::writeBytes;

const std::string kFixtures = QELVO_FIXTURES "/settings";

// "[声卡输出]\r\n默认声卡输出=" in GBK (and GB18030) bytes.
const std::string kSoundCardHead =
    "[\xC9\xF9\xBF\xA8\xCA\xE4\xB3\xF6]\r\n\xC4\xAC\xC8\xCF\xC9\xF9\xBF\xA8\xCA\xE4\xB3\xF6=";

std::string folderEntries(const std::string& folder) {
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names += entry.path().filename().string() + " ";
  return names;
}

unsigned modeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(SettingsFile, RunDirectoryIsTheExecutablesFolder) {
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string folder = exe.substr(0, exe.rfind('/'));
  const std::string before = std::filesystem::current_path().string();
  std::filesystem::current_path("/");
  EXPECT_EQ(runDirectory(), folder);
  EXPECT_EQ(settingsPath(), folder + "/配置.ini");
  std::filesystem::current_path(before);
}

TEST(SettingsFile, MissingThingsReadAsEmpty) {
  TempDir dir;
  const std::string path = dir.file("配置.ini");
  EXPECT_EQ(readValue(path, "声卡输出", "默认声卡输出"), "");  // no file
  writeBytes(path, "[a]\r\nk=1\r\n");
  EXPECT_EQ(readValue(path, "声卡输出", "k"), "");                   // no section
  EXPECT_EQ(readValue(path, "a", "j"), "");                          // no key
  EXPECT_EQ(readValue(dir.file("missing/配置.ini"), "a", "k"), "");  // no folder
  EXPECT_EQ(readValue(dir.path(), "a", "k"), "");                    // a folder, not a file
}

TEST(SettingsFile, LeadingControlsAndBlanksAreSkipped) {
  TempDir dir;
  const std::string path = dir.file("配置.ini");
  writeBytes(path, kSoundCardHead + "Card\r\n");
  EXPECT_EQ(readValue(" \t\n" + path, "\x01 声卡输出", "  默认声卡输出"), "Card");
  // An empty path, section or key reads as empty and writes nothing.
  const std::string blanks[] = {"", " \t\r\n\x1F"};
  for (const std::string& blank : blanks) {
    EXPECT_EQ(readValue(blank, "a", "k"), "");
    EXPECT_EQ(readValue(path, blank, "默认声卡输出"), "");
    EXPECT_EQ(readValue(path, "声卡输出", blank), "");
    writeValue(path, blank, "k", "v");
    writeValue(path, "声卡输出", blank, "v");
  }
  EXPECT_EQ(fileBytes(path), kSoundCardHead + "Card\r\n");
  writeValue(" " + path, " 声卡输出", "\t默认声卡输出", "New");
  EXPECT_EQ(fileBytes(path), kSoundCardHead + "New\r\n");
}

TEST(SettingsFile, WriteCreatesTheFileInGb18030WithCrLf) {
  TempDir dir;
  const std::string path = dir.file("配置.ini");
  writeValue(path, "声卡输出", "默认声卡输出", "Qelvo测试声卡");
  EXPECT_EQ(fileBytes(path), kSoundCardHead + "Qelvo\xB2\xE2\xCA\xD4\xC9\xF9\xBF\xA8\r\n");
  EXPECT_EQ(modeOf(path), 0600u);  // it may hold the idle lock's hash: for its owner only
  // Characters GBK does not have are kept, not turned into "?".
  writeValue(path, "记事本", "内容", "😀 €");
  EXPECT_EQ(readValue(path, "记事本", "内容"), "😀 €");
  EXPECT_NE(fileBytes(path).find("\x94\x39\xFC\x36 \x80\r\n"), std::string::npos);  // "€" as code page 936 has it
  EXPECT_EQ(readValue(path, "声卡输出", "默认声卡输出"), "Qelvo测试声卡");
  EXPECT_EQ(folderEntries(dir.path()), "配置.ini ");  // no temporary file left behind
}

TEST(SettingsFile, TheEuroSignOfEarlierVersionsIsRewrittenAsCodePage936Has) {
  TempDir dir;
  const std::string path = dir.file("配置.ini");
  const std::string gbHead = platform::Gb18030Text().fromUtf8("[记事本]\r\n内容=");
  writeBytes(path, gbHead +
                       "\xA2\xE3"
                       "5\r\n\r\n");
  EXPECT_EQ(readValue(path, "记事本", "内容"), "€5");
  writeValue(path, "记事本", "内容", readValue(path, "记事本", "内容") + "\r\n");
  EXPECT_EQ(fileBytes(path), gbHead +
                                 "\x80"
                                 "5\r\n\r\n");
  EXPECT_EQ(readValue(path, "记事本", "内容"), "€5");
}

TEST(SettingsFile, LegacyGbkFileReadsUnchangedAndKeepsItsBytes) {
  TempDir dir;
  const std::string path = dir.file("配置.ini");
  const std::string legacy = fileBytes(kFixtures + "/legacy_gbk.ini");
  ASSERT_FALSE(legacy.empty());
  writeBytes(path, legacy);
  EXPECT_EQ(readValue(path, "声卡输出", "默认声卡输出"), "Realtek High Definition Audio");
  EXPECT_EQ(readValue(path, "挂机工具", "密码"), "1234");
  EXPECT_EQ(readValue(path, "记事本", "内容"), "今天的主持：小明（#换行符）嘉宾：“阿强”，乚丄乤");
  // Rewriting one value changes its line only.
  writeValue(path, "挂机工具", "密码", "$argon2id$x");
  std::string expected = legacy;
  expected.replace(expected.find("=1234"), 5, "=$argon2id$x");
  EXPECT_EQ(fileBytes(path), expected);
  // The note comes back as read, with its empty line, so the file is as it was.
  writeValue(path, "记事本", "内容", readValue(path, "记事本", "内容") + "\r\n");
  EXPECT_EQ(fileBytes(path), expected);
}

TEST(SettingsFile, HandEditedFileKeepsItsLayout) {
  TempDir dir;
  const std::string path = dir.file("配置.ini");
  const std::string hand = fileBytes(kFixtures + "/hand_edited.ini");
  ASSERT_FALSE(hand.empty());
  writeBytes(path, hand);
  EXPECT_EQ(readValue(path, "声卡输出", "默认声卡输出"), "外置声卡 USB");
  EXPECT_EQ(readValue(path, "挂机工具", "密码"), "  空格密码  ");
  EXPECT_EQ(readValue(path, "记事本", "内容"), "引号");
  EXPECT_EQ(readValue(path, "记事本", "其他"), "保留");

  writeValue(path, "声卡输出", "默认声卡输出", "声卡");
  writeValue(path, "记事本", "新键", "x");
  const std::string expected = platform::Gb18030Text().fromUtf8(
      "; 手工编辑的配置\n"
      "\r\n"
      "  [ 声卡输出 ]   ; 声卡\r\n"
      "\t默认声卡输出\t=\t  声卡\r\n"
      "\r\n"
      "# 注释行\n"
      "[挂机工具]\n"
      "密码 = \"  空格密码  \"\n"
      "密码=第二个不算\n"
      "\n"
      "[记事本]\r\n"
      "内容='引号'\r\n"
      "其他=保留\r\n"
      "新键=x\r\n");
  EXPECT_EQ(fileBytes(path), expected);
}

TEST(SettingsFile, ValuesComeBackWholeAndUnaltered) {
  TempDir dir;
  const std::string path = dir.file("配置.ini");
  std::string note;
  while (note.size() < 30000) note += "一段很长的记事（#换行符）";
  const std::string values[] = {note, "\"引号包住的记事\"", "  前后有空格  ", "'单引号'", ""};
  for (const std::string& value : values) {
    writeValue(path, "记事本", "内容", value + "\r\n");
    EXPECT_EQ(readValue(path, "记事本", "内容"), value) << value.substr(0, 40);
  }
  // Stored with one extra pair of quotation marks, the line break outside them.
  writeValue(path, "记事本", "内容", "\"引号\"\r\n");
  EXPECT_EQ(fileBytes(path), platform::Gb18030Text().fromUtf8("[记事本]\r\n内容=\"\"引号\"\"\r\n\r\n"));
}

// Two threads storing their own keys at once (the notepad stores from a thread of its own):
// neither write undoes the other's.
TEST(SettingsFile, WritesFromTwoThreadsAtOnceKeepEachOthersValues) {
  TempDir dir;
  const std::string path = dir.file("配置.ini");
  std::string note;
  while (note.size() < 200000) note += "记事（#换行符）";
  auto writes = [&](const char* section, const std::string& base) {
    for (int i = 0; i < 20; ++i) {
      if (!writeValue(path, section, "值", base + std::to_string(i))) ADD_FAILURE() << section << " " << i;
    }
  };
  std::thread notepad(writes, "记事本", note);
  std::thread board(writes, "音量", std::string("v"));
  notepad.join();
  board.join();
  EXPECT_EQ(readValue(path, "记事本", "值"), note + "19");
  EXPECT_EQ(readValue(path, "音量", "值"), "v19");
}

TEST(SettingsFile, WriteKeepsPermissionsAndSymbolicLinks) {
  TempDir dir;
  const std::string path = dir.file("配置.ini");
  writeBytes(path, "[a]\r\nk=1\r\n");
  ::chmod(path.c_str(), 0640);
  writeValue(path, "a", "k", "2");
  EXPECT_EQ(fileBytes(path), "[a]\r\nk=2\r\n");
  EXPECT_EQ(modeOf(path), 0640u);

  const std::string link = dir.file("link.ini");
  std::filesystem::create_symlink(path, link);
  writeValue(link, "a", "k", "3");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(fileBytes(path), "[a]\r\nk=3\r\n");
  EXPECT_EQ(folderEntries(dir.path()).size(), std::string("配置.ini link.ini ").size());
}

// A file made where there was none gets the permissions its writer asks for: the usual ones
// (0666 less the umask), or its owner's only. A file that is there keeps its own either way.
TEST(SettingsFile, NewFilesGetTheModeTheirWriterAsksFor) {
  using NewFile = platform::FileAccess::NewFile;
  struct Case {
    mode_t umask;
    NewFile made;
    unsigned mode;
  };
  const Case cases[] = {
      {022, NewFile::Usual, 0644},   {002, NewFile::Usual, 0664},   {077, NewFile::Usual, 0600},
      {022, NewFile::Private, 0600}, {002, NewFile::Private, 0600}, {000, NewFile::Private, 0600},
  };
  TempDir dir;
  platform::PosixFileAccess files;
  const mode_t saved = ::umask(022);
  int n = 0;
  for (const Case& c : cases) {
    ::umask(c.umask);
    const std::string made = dir.file("new " + std::to_string(n));
    const std::string there = dir.file("there " + std::to_string(n++));
    writeBytes(there, "old");
    ::chmod(there.c_str(), 0640);
    EXPECT_EQ(files.replace(made, "new", c.made), platform::FileAccess::Replaced::Done);
    EXPECT_EQ(files.replace(there, "new", c.made), platform::FileAccess::Replaced::Done);
    EXPECT_EQ(modeOf(made), c.mode) << std::oct << c.umask << " " << static_cast<int>(c.made);
    EXPECT_EQ(modeOf(there), 0640u) << std::oct << c.umask << " " << static_cast<int>(c.made);
    EXPECT_EQ(fileBytes(made), "new");
  }
  ::umask(saved);
}

TEST(SettingsFile, DanglingSymbolicLinksAreWrittenThrough) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("real"));
  struct Link {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name → what it points to
    std::string target;                                      // where the file must appear
  };
  const Link cases[] = {
      {"relative", {{"配置.ini", "real/a.ini"}}, "real/a.ini"},
      {"absolute", {{"配置.ini", dir.file("real/b.ini")}}, "real/b.ini"},
      {"a chain of links", {{"配置.ini", "real/link"}, {"real/link", "c.ini"}}, "real/c.ini"},
  };
  for (const Link& c : cases) {
    for (const auto& [name, to] : c.links) {
      std::filesystem::remove(dir.file(name));
      std::filesystem::create_symlink(to, dir.file(name));
    }
    const std::string path = dir.file("配置.ini");
    writeValue(path, "a", "k", "1");
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.what;
    EXPECT_EQ(fileBytes(dir.file(c.target)), "[a]\r\nk=1\r\n") << c.what;
    EXPECT_EQ(readValue(path, "a", "k"), "1") << c.what;
    writeValue(path, "a", "k", "2");
    EXPECT_EQ(fileBytes(dir.file(c.target)), "[a]\r\nk=2\r\n") << c.what;
  }
  // Links that lead round in a circle: nothing is written, the links stay.
  std::filesystem::remove(dir.file("配置.ini"));
  std::filesystem::create_symlink("loop.ini", dir.file("配置.ini"));
  std::filesystem::create_symlink("配置.ini", dir.file("loop.ini"));
  writeValue(dir.file("配置.ini"), "a", "k", "1");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("配置.ini")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("loop.ini")));
}

// The number of a process that has ended.
pid_t endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(SettingsFile, TheNextWriteRemovesTemporaryFilesOfEndedWrites) {
  TempDir dir;
  const std::string path = dir.file("配置.ini");
  writeBytes(path, "[a]\r\nk=1\r\n");
  const std::string ended = std::to_string(endedProcess());
  const std::string stale[] = {
      "."
      "配置.ini." +
          ended + "-0-123456.tmp",
      "."
      "配置.ini." +
          ended + "-17-9.tmp"};
  const std::string kept[] = {
      "."
      "配置.ini.1-0-5.tmp",  // its process still runs
      "."
      "配置.ini." +
          std::to_string(::getpid()) + "-99-5.tmp",  // ours: a write under way
      "."
      "other.ini." +
          ended + "-0-5.tmp",            // another file's
      "配置.ini." + ended + "-0-5.tmp",  // not one of ours by name
      "."
      "配置.ini." +
          ended + "-0.tmp",
      "."
      "配置.ini." +
          ended + "-x-5.tmp",
      "."
      "配置.ini." +
          ended + "-0-5.tmp.bak",
  };
  for (const std::string& name : stale) writeBytes(dir.file(name), "torn");
  for (const std::string& name : kept) writeBytes(dir.file(name), "keep");
  std::filesystem::create_directory(
      dir.file("."
               "配置.ini." +
               ended + "-1-1.tmp"));  // not a file

  writeValue(path, "a", "k", "2");
  EXPECT_EQ(fileBytes(path), "[a]\r\nk=2\r\n");
  for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
  for (const std::string& name : kept) EXPECT_EQ(fileBytes(dir.file(name)), "keep") << name;
  EXPECT_TRUE(
      std::filesystem::is_directory(dir.file("."
                                             "配置.ini." +
                                             ended + "-1-1.tmp")));
}

// Runs `write` as an ordinary user when the tests run as the superuser, who may write into
// any folder whatever its permissions.
void writeAsOrdinaryUser(const std::function<void()>& write) {
  if (::geteuid() != 0) {
    write();
    return;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    write();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SettingsFile, FailedWritesLeaveEverythingAsItWas) {
  const std::string old = "[a]\r\nk=1\r\n";
  {  // a read-only file in a writable folder: not replaced behind its permissions
    TempDir dir;
    const std::string path = dir.file("配置.ini");
    writeBytes(path, old);
    ::chmod(path.c_str(), 0444);
    writeValue(path, "a", "k", "2");
    writeValue(path, "b", "k", "2");
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(modeOf(path), 0444u);
    EXPECT_EQ(readValue(path, "a", "k"), "1");
    EXPECT_EQ(folderEntries(dir.path()), "配置.ini ");
  }
  {  // a read-only folder
    TempDir dir;
    const std::string path = dir.file("配置.ini");
    writeBytes(path, old);
    ::chmod(path.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
    writeAsOrdinaryUser([&] {
      writeValue(path, "a", "k", "2");
      writeValue(dir.file("新.ini"), "a", "k", "2");
    });
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(folderEntries(dir.path()), "配置.ini ");
  }
  {  // the settings path is a folder, or lies in a folder that does not exist
    TempDir dir;
    const std::string path = dir.file("配置.ini");
    std::filesystem::create_directory(path);
    writeValue(path, "a", "k", "2");
    writeValue(dir.file("missing/配置.ini"), "a", "k", "2");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
    EXPECT_EQ(folderEntries(dir.path()), "配置.ini ");
  }
  {  // a value that cannot stand on one line
    TempDir dir;
    const std::string path = dir.file("配置.ini");
    writeBytes(path, old);
    writeValue(path, "a", "k", "two\r\nlines");
    writeValue(path, "a", "k", "two\nlines");
    writeValue(path, "a", "k", "not UTF-8 \xC3");  // would not read back as it was given
    writeValue(path, "a\xFF", "k", "v");
    writeValue(path, "a", "k\xC0\x80", "v");
    EXPECT_EQ(fileBytes(path), old);
  }
}

// Other things than files under the settings file's name: read as no file, never waited on
// (a FIFO holds open() until a writer comes), left as they are by a write.
TEST(SettingsFile, WhatIsNoRegularFileReadsAsMissingAtOnce) {
  TempDir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(fifo, dir.file("link-to-fifo"));
  for (const std::string name : {"fifo", "link-to-fifo"}) {
    const std::string path = dir.file(name);
    auto reading = std::async(std::launch::async, [&] {
      const std::string value = readValue(path, "记事本", "内容");
      writeValue(path, "记事本", "内容", "x");
      return value;
    });
    if (reading.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
      // Let the blocked reader go before failing.
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
      FAIL() << name << ": the read waits on the FIFO";
    }
    EXPECT_EQ(reading.get(), "") << name;
    EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << name << ": a write replaced the FIFO";
  }
  EXPECT_EQ(folderEntries(dir.path()).size(), std::string("fifo link-to-fifo ").size());
}

}  // namespace
}  // namespace qelvo::settings

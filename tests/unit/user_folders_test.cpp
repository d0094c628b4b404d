// The user's own folders and the choice between them and the program's folder for the
// settings file.
#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "settings/settings_file.h"
#include "tools/recorder_launcher.h"
#include "tests/unit/file_helpers.h"

namespace qelvo::platform {
namespace {

using qelvo::testing::TempDir;

// Sets (or with nullopt unsets) an environment variable for the scope of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1); else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserFolders, XdgVariablesWhenAbsoluteElseHome) {
  struct Case {
    std::optional<std::string> config, data;
    std::string wantConfig, wantData;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "/home/host/.config", "/home/host/.local/share"},
      {"/x/conf", "/x/data", "/x/conf", "/x/data"},
      {"relative/conf", "", "/home/host/.config", "/home/host/.local/share"},  // ignored
  };
  ScopedEnv home("HOME", "/home/host");
  for (const Case& c : cases) {
    ScopedEnv config("XDG_CONFIG_HOME", c.config);
    ScopedEnv data("XDG_DATA_HOME", c.data);
    EXPECT_EQ(userConfigFolder(), c.wantConfig);
    EXPECT_EQ(userDataFolder(), c.wantData);
  }
}

TEST(UserFolders, WritableFolderAndMadeFolders) {
  TempDir dir;
  EXPECT_TRUE(isWritableFolder(dir.path()));
  EXPECT_FALSE(isWritableFolder(dir.file("missing")));
  EXPECT_FALSE(isWritableFolder(""));
  const std::string nested = dir.file("a/b/qelvo");
  EXPECT_TRUE(makeFolders(nested));
  EXPECT_TRUE(isWritableFolder(nested));
  EXPECT_TRUE(makeFolders(nested));  // already there
  struct stat info {};
  ASSERT_EQ(::stat(nested.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  if (::geteuid() != 0) {  // root may write anywhere a permission bit forbids
    ::chmod(nested.c_str(), 0500);
    EXPECT_FALSE(isWritableFolder(nested));
    EXPECT_FALSE(makeFolders(nested + "/x"));
    ::chmod(nested.c_str(), 0700);
  }
}

TEST(UserFolders, SettingsBesideTheProgramUnlessItsFolderIsReadOnly) {
  using settings::settingsPathFor;
  EXPECT_EQ(settingsPathFor("/opt/q", true, "/home/h/.config"), "/opt/q/配置.ini");
  EXPECT_EQ(settingsPathFor("/usr/bin", false, "/home/h/.config"), "/home/h/.config/qelvo/配置.ini");
  // No home to go to: the program's folder, where writes fail as they would have.
  EXPECT_EQ(settingsPathFor("/usr/bin", false, ""), "/usr/bin/配置.ini");
  EXPECT_EQ(settingsPathFor("", true, "/home/h/.config"), "");
}

TEST(UserFolders, RecorderBesideTheBoardUnlessItsFolderIsReadOnly) {
  using tools::recorderFolderFor;
  struct Case {
    bool writable, installed;
    std::string data, want;
  };
  const Case cases[] = {
      {true, false, "/home/h/.local/share", "/opt/q"},          // portable: written beside the board
      {false, true, "/home/h/.local/share", "/opt/q"},          // installed: started as it is
      {false, false, "/home/h/.local/share", "/home/h/.local/share/qelvo"},
      {false, false, "", "/opt/q"},                             // nowhere better
  };
  for (const Case& c : cases) EXPECT_EQ(recorderFolderFor("/opt/q", c.writable, c.installed, c.data), c.want);
  EXPECT_EQ(recorderFolderFor("", false, false, "/d"), "");

  TempDir dir;
  const std::string exe = dir.file("prog");
  qelvo::testing::writeBytes(exe, "#!/bin/sh\n");
  EXPECT_FALSE(isExecutableFile(exe) && ::geteuid() != 0);
  ::chmod(exe.c_str(), 0700);
  EXPECT_TRUE(isExecutableFile(exe));
  EXPECT_FALSE(isExecutableFile(dir.path()));
  EXPECT_FALSE(isExecutableFile(dir.file("missing")));
}

}  // namespace
}  // namespace qelvo::platform

// The user's own folders, the kinds of the program's folder, and the choice between them and
// the program's folder for the settings file and the recorder.
#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "settings/run_folder.h"
#include "settings/settings_file.h"
#include "tools/recorder_launcher.h"
#include "tests/unit/file_helpers.h"

namespace qelvo::platform {
namespace {

using qelvo::testing::TempDir;

// Sets (or with nullopt unsets) an environment variable for the scope of the object.
class ScopedEnv {
 public:
  // The old value is copied before the variable changes, because setenv or unsetenv may invalidate
  // the pointer getenv returned. Of the name only the pointer is kept, so it must outlive the
  // object; the tests pass literals.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // A variable that was not set before is unset again, not left as an empty string, so later tests
  // find the environment as it was.
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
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
  // The third row falls back for two reasons: the config value is relative, the data value is set
  // but empty.
  const Case cases[] = {
      {std::nullopt, std::nullopt, "/home/host/.config", "/home/host/.local/share"},
      {"/x/conf", "/x/data", "/x/conf", "/x/data"},
      {"relative/conf", "", "/home/host/.config", "/home/host/.local/share"},  // ignored
  };
  ScopedEnv home("HOME", "/home/host");
  for (const Case& c : cases) {
    // Made inside the loop, so each row's values are undone before the next row sets its own.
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
  // Three levels in one path, so makeFolders has to create missing parents and not just the last
  // folder.
  const std::string nested = dir.file("a/b/qelvo");
  EXPECT_TRUE(makeFolders(nested));
  EXPECT_TRUE(isWritableFolder(nested));
  EXPECT_TRUE(makeFolders(nested));  // already there
  struct stat info {};
  ASSERT_EQ(::stat(nested.c_str(), &info), 0);
  // st_mode also holds the file type; the mask keeps the permission bits, which must give group
  // and others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  if (::geteuid() != 0) {  // root may write anywhere a permission bit forbids
    ::chmod(nested.c_str(), 0500);
    // 0500 still allows reading and entering, so the folder exists yet does not count as writable,
    // and makeFolders must report that x could not be made in it.
    EXPECT_FALSE(isWritableFolder(nested));
    EXPECT_FALSE(makeFolders(nested + "/x"));
    ::chmod(nested.c_str(), 0700);
  }
}

TEST(UserFolders, RunFolderKinds) {
  using settings::RunFolder;
  using settings::runFolderOf;
  TempDir dir;
  const std::string installed = dir.file("usr/lib/qelvo");
  ASSERT_TRUE(makeFolders(installed));
  // Gives the install folder a second name, for the row that compares usr-link/lib/qelvo with
  // usr/lib/qelvo.
  ASSERT_EQ(::symlink(dir.file("usr").c_str(), dir.file("usr-link").c_str()), 0);
  struct Case {
    std::string runDir;
    bool writable;
    std::string installFolders;
    RunFolder want;
  };
  // Only the whole folder matches: neither /usr/lib/qelvo/sub nor /usr/lib is the install folder
  // /usr/lib/qelvo. Doubled and trailing slashes make no difference. Empty entries of the
  // colon-separated list match nothing, not even an empty runDir. The writable flag chooses
  // between Portable and ReadOnly only where no entry matched.
  const Case cases[] = {
      {"/opt/q", true, "/usr/local/lib/qelvo:/usr/lib/qelvo", RunFolder::Portable},
      {"/opt/q", false, "/usr/local/lib/qelvo:/usr/lib/qelvo", RunFolder::ReadOnly},
      // An install folder is one whoever runs the program, also where they may write (root).
      {"/usr/lib/qelvo", true, "/usr/local/lib/qelvo:/usr/lib/qelvo", RunFolder::Installed},
      {"/usr/local/lib/qelvo", false, "/usr/local/lib/qelvo:/usr/lib/qelvo", RunFolder::Installed},
      {"/usr/lib/qelvo", true, "/usr//lib/qelvo/", RunFolder::Installed},
      // Compared with links resolved, as the system names the running program's folder.
      {installed, true, dir.file("usr-link/lib/qelvo"), RunFolder::Installed},
      {"/usr/lib/qelvo/sub", true, "/usr/lib/qelvo", RunFolder::Portable},
      {"/usr/lib", true, "/usr/lib/qelvo", RunFolder::Portable},
      {"/usr/lib/qelvo", true, "", RunFolder::Portable},
      {"/usr/lib/qelvo", true, "::", RunFolder::Portable},
      {"", true, ":/usr/lib/qelvo", RunFolder::Portable},
  };
  for (const Case& c : cases)
    EXPECT_EQ(runFolderOf(c.runDir, c.writable, c.installFolders), c.want) << c.runDir << " in " << c.installFolders;
}

TEST(UserFolders, SettingsBesideTheProgramOnlyInAPortableFolder) {
  using settings::RunFolder;
  using settings::settingsPathFor;
  struct Case {
    std::string runDir;
    RunFolder kind;
    std::string config, want;
  };
  // An empty want means there is no path at all. The last row gets none although a config folder
  // is given, since a portable folder never falls back to it.
  const Case cases[] = {
      {"/opt/q", RunFolder::Portable, "/home/h/.config", "/opt/q/配置.ini"},
      {"/opt/q", RunFolder::ReadOnly, "/home/h/.config", "/home/h/.config/qelvo/配置.ini"},
      {"/usr/lib/qelvo", RunFolder::Installed, "/root/.config", "/root/.config/qelvo/配置.ini"},
      // No user's folder to go to: a read-only folder still (where writes fail as they would
      // have), never an install folder.
      {"/opt/q", RunFolder::ReadOnly, "", "/opt/q/配置.ini"},
      {"/usr/lib/qelvo", RunFolder::Installed, "", ""},
      {"", RunFolder::Portable, "/home/h/.config", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(settingsPathFor(c.runDir, c.kind, c.config), c.want) << c.runDir;
}

TEST(UserFolders, RecorderBesideTheBoardOnlyInAPortableFolder) {
  using settings::RunFolder;
  using tools::recorderPlaceFor;
  struct Case {
    RunFolder kind;
    bool installed;
    std::string data, wantFolder;
    bool wantInstalled;
  };
  // The installed flag of the result is true only where a recorder is already there and the folder
  // is not portable. In a portable folder an existing recorder changes nothing, as the second row
  // shows.
  const Case cases[] = {
      {RunFolder::Portable, false, "/home/h/.local/share", "/opt/q", false},  // written beside the board
      {RunFolder::Portable, true, "/home/h/.local/share", "/opt/q", false},
      {RunFolder::ReadOnly, true, "/home/h/.local/share", "/opt/q", true},  // started as it is
      {RunFolder::Installed, true, "/root/.local/share", "/opt/q", true},   // for root too
      {RunFolder::ReadOnly, false, "/home/h/.local/share", "/home/h/.local/share/qelvo", false},
      {RunFolder::Installed, false, "/root/.local/share", "/root/.local/share/qelvo", false},
      {RunFolder::ReadOnly, false, "", "", false},  // nowhere
      {RunFolder::Installed, false, "", "", false},
  };
  for (const Case& c : cases) {
    const tools::RecorderPlace place = recorderPlaceFor("/opt/q", c.kind, c.installed, c.data);
    EXPECT_EQ(place.folder, c.wantFolder) << int(c.kind) << c.installed << c.data;
    EXPECT_EQ(place.installed, c.wantInstalled) << int(c.kind) << c.installed << c.data;
  }
  // Without a program folder the portable kind has no place, and the data folder /d is not used
  // instead.
  EXPECT_EQ(recorderPlaceFor("", RunFolder::Portable, false, "/d").folder, "");
}

TEST(UserFolders, ExecutableFiles) {
  TempDir dir;
  const std::string exe = dir.file("prog");
  qelvo::testing::writeBytes(exe, "#!/bin/sh\n");
  // For root the condition is false whatever the file's mode, so this line tests ordinary users
  // only.
  EXPECT_FALSE(isExecutableFile(exe) && ::geteuid() != 0);
  ::chmod(exe.c_str(), 0700);
  EXPECT_TRUE(isExecutableFile(exe));
  // Folders carry execute bits too, where they mean search, so the permission alone cannot decide.
  EXPECT_FALSE(isExecutableFile(dir.path()));
  EXPECT_FALSE(isExecutableFile(dir.file("missing")));
}

}  // namespace
}  // namespace qelvo::platform

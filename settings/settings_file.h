#pragma once
// The settings file "配置.ini" next to the executable, and the two operations on INI files
// that the features use. Every call opens, reads or rewrites and closes the file by itself;
// nothing is kept in memory. Texts are UTF-8; the file holds them in the system's settings
// encoding (platform::AnsiText: GB18030 on Linux), read and replaced through
// platform::FileAccess.
#include <string>

#include "platform/ansi_text.h"
#include "platform/file_access.h"
#include "settings/run_folder.h"

namespace qelvo::settings {

// Folder of the running executable, without a trailing "/"; looked up afresh every time.
// Empty when the system cannot tell.
std::string runDirectory();

// Where "配置.ini" is kept: in the run directory `runDir` when it is a portable folder,
// otherwise (a read-only folder, an installed program) in the user's own settings folder,
// `userConfig`/qelvo. Without a user's folder: the read-only run directory still (where writes
// fail), and for an installed program nowhere. Empty when the run directory is unknown.
std::string settingsPathFor(const std::string& runDir, RunFolder kind, const std::string& userConfig);

// settingsPathFor() for the running program and the user's settings folder
// (platform::userConfigFolder()), making that folder when it is the one chosen.
std::string settingsPath();

// The value under [section] key of the file at `path`. Leading characters 1 … 32 of path,
// section and key are skipped; when one of them is then empty, or the file, the section or
// the key is missing or unreadable, the result is the empty text.
std::string readValue(const std::string& path, const std::string& section, const std::string& key);

// Stores `value` under [section] key, creating the file and the section when missing and
// replacing an existing value; every other line of the file stays as it was. The file is
// replaced as a whole (a new file in the same folder renamed over it), so it is never left
// half written. Failures leave the file as it was and are only logged: a folder that cannot
// be written, a file that cannot be read or written (a read-only file among them), a value
// that cannot be held on one line. True when the file holds the value afterwards.
bool writeValue(const std::string& path, const std::string& section, const std::string& key, const std::string& value);

// readValue and writeValue through given text and file services (the free functions above
// use the system's).
class IniFiles {
 public:
  IniFiles(platform::AnsiText& text, platform::FileAccess& files) : text_(text), files_(files) {}

  std::string readValue(const std::string& path, const std::string& section, const std::string& key);
  bool writeValue(const std::string& path, const std::string& section, const std::string& key,
                  const std::string& value);

 private:
  platform::AnsiText& text_;
  platform::FileAccess& files_;
};

// readValue / writeValue on settingsPath().
std::string readSetting(const std::string& section, const std::string& key);
bool writeSetting(const std::string& section, const std::string& key, const std::string& value);

}  // namespace qelvo::settings

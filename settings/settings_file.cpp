/*
 * Picks the path of the settings file and reads or changes single values in it. Both operations
 * take the same route: clean the path and names, read the whole file, convert the names to the
 * file's encoding, then let the ini functions work on the bytes. A write adds a replacement of the
 * whole file, under a lock shared by the process. The free functions build a temporary IniFiles
 * for each call, so no file content outlives a call.
 */
#include "settings/settings_file.h"

#include <QLoggingCategory>

#include <mutex>
#include <optional>
#include <string_view>

#include "platform/executable_file.h"
#include "platform/user_folders.h"
#include "settings/ini_text.h"

namespace qelvo::settings {
namespace {

constexpr const char* kFileName = "配置.ini";

// Why a value was not read or not stored; the user is never told. Off by default
// (QT_LOGGING_RULES="qelvo.settings=true").
Q_LOGGING_CATEGORY(lcSettings, "qelvo.settings", QtWarningMsg)

std::string_view shown(std::string_view s) { return s.empty() ? std::string_view("(empty)") : s; }

// The names and values arrive as C texts would: a NUL ends them, and leading control
// characters and blanks (codes 1 … 32) are not part of a path, a section or a key.
std::string_view cText(const std::string& s) { return std::string_view(s.c_str()); }

// The cast to unsigned char keeps the bytes of UTF-8 characters above 32 where char is signed;
// otherwise they would compare as negative. Only the front is cleaned here; the ini functions trim
// blanks at the end of names.
std::string_view skipLeading(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) >= 1 && static_cast<unsigned char>(s.front()) <= 32)
    s.remove_prefix(1);
  return s;
}

}  // namespace

std::string runDirectory() {
  const std::string exe = platform::executableFilePath();
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return exe.substr(0, slash);
}

// With runDir "/app" and userConfig "/cfg", a portable folder gives a file in "/app", the other
// two kinds one in "/cfg/qelvo". With userConfig empty, ReadOnly falls back to "/app" and
// Installed gives the empty path, which readValue and writeValue refuse.
std::string settingsPathFor(const std::string& runDir, RunFolder kind, const std::string& userConfig) {
  if (runDir.empty()) return {};
  if (kind == RunFolder::Portable) return runDir + "/" + kFileName;
  if (!userConfig.empty()) return userConfig + "/qelvo/" + kFileName;
  return kind == RunFolder::ReadOnly ? runDir + "/" + kFileName : std::string();
}

std::string settingsPath() {
  const std::string dir = runDirectory();
  const RunFolder kind = runFolder(dir);
  // A portable copy returns here, before the user's folder is asked for or made.
  if (kind == RunFolder::Portable) return settingsPathFor(dir, kind, {});
  const std::string path = settingsPathFor(dir, kind, platform::userConfigFolder());
  // The result of making the folder is not checked here; if the folder is still missing, that
  // shows up when a write is tried.
  if (!path.empty()) platform::makeFolders(path.substr(0, path.rfind('/')));
  return path;
}

std::string readValue(const std::string& path, const std::string& section, const std::string& key) {
  return IniFiles(platform::ansiText(), platform::localFiles()).readValue(path, section, key);
}

bool writeValue(const std::string& path, const std::string& section, const std::string& key, const std::string& value) {
  return IniFiles(platform::ansiText(), platform::localFiles()).writeValue(path, section, key, value);
}

std::string IniFiles::readValue(const std::string& path, const std::string& section, const std::string& key) {
  const std::string_view p = skipLeading(cText(path));
  const std::string_view s = skipLeading(cText(section));
  const std::string_view k = skipLeading(cText(key));
  if (p.empty() || s.empty() || k.empty()) {
    qCInfo(lcSettings, "not read: empty path, section or key");
    return {};
  }
  const platform::FileAccess::Contents file = files_.read(std::string(p));
  if (file.state == platform::FileAccess::Contents::State::Unusable)
    qCInfo(lcSettings, "not read: %.*s cannot be read or is no file", int(p.size()), p.data());
  // A file that is merely absent ends here without a log line, unlike an unusable one.
  if (file.state != platform::FileAccess::Contents::State::Read) return {};
  platform::AnsiText& text = text_;
  const ini::LeadByte lead = [&text](unsigned char b) { return text.isLeadByte(b); };
  const std::optional<std::string> fileSection = text.fromUtf8Exact(s);
  const std::optional<std::string> fileKey = text.fromUtf8Exact(k);
  // A name that has no exact form in the file's encoding cannot be matched there, so it reads as
  // missing.
  if (!fileSection || !fileKey) return {};
  const std::optional<std::string> value = ini::findValue(file.bytes, *fileSection, *fileKey, lead);
  // A missing key and a key with an empty value both come back as the empty text; Store::get
  // relies on this to put in its default.
  return value ? text.toUtf8(*value) : std::string();
}

bool IniFiles::writeValue(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& value) {
  const std::string_view p = skipLeading(cText(path));
  const std::string_view s = skipLeading(cText(section));
  const std::string_view k = skipLeading(cText(key));
  if (p.empty() || s.empty() || k.empty()) {
    qCInfo(lcSettings, "not stored: empty path, section or key");
    return false;
  }
  // One write at a time (the notepad stores from a thread of its own): two at once would each
  // replace the file with their own change only.
  static std::mutex writing;
  // The mutex is static because each call of the free writeValue makes its own IniFiles, so a
  // member would exclude nobody. It is held from the read to the replacement, so that the change
  // is built on the content it replaces. It covers this process only.
  const std::lock_guard lock(writing);
  const platform::FileAccess::Contents file = files_.read(std::string(p));
  using State = platform::FileAccess::Contents::State;
  // Only an unusable file stops the write. One that does not exist yet goes on, and withValue then
  // builds its text from the section line down.
  if (file.state == State::Unusable) {
    qCInfo(lcSettings, "not stored: %.*s cannot be read or is no file", int(p.size()), p.data());
    return false;
  }
  platform::AnsiText& text = text_;
  const ini::LeadByte lead = [&text](unsigned char b) { return text.isLeadByte(b); };
  // Text that could not be stored so that it reads back as it is (not UTF-8) is not written.
  const std::optional<std::string> fileSection = text.fromUtf8Exact(s);
  const std::optional<std::string> fileKey = text.fromUtf8Exact(k);
  // The value is cut at a NUL but keeps its leading blanks, unlike the names: they belong to the
  // text, and withValue puts quotation marks around it so that they survive reading.
  const std::optional<std::string> fileValue = text.fromUtf8Exact(cText(value));
  if (!fileSection || !fileKey || !fileValue) {
    qCInfo(lcSettings, "not stored: the section, the key or the value is not UTF-8 text");
    return false;
  }
  // For an empty file, section "s", key "k" and value "1" this gives "[s]", CR LF, "k=1", CR LF.
  const std::optional<std::string> changed = ini::withValue(file.bytes, *fileSection, *fileKey, *fileValue, lead);
  if (!changed) {
    const std::string_view sv = shown(s), kv = shown(k);
    qCInfo(lcSettings, "not stored: [%.*s] %.*s cannot be written as one INI line", int(sv.size()), sv.data(),
           int(kv.size()), kv.data());
    return false;
  }
  // An unchanged file is not replaced, so storing a value already held succeeds even when the file
  // is read-only.
  if (file.state == State::Read && *changed == file.bytes) return true;
  // The settings file holds the idle lock's hash: a new one is for its owner only.
  switch (files_.replace(std::string(p), *changed, platform::FileAccess::NewFile::Private)) {
    case platform::FileAccess::Replaced::Done: return true;
    case platform::FileAccess::Replaced::ReadOnly:
      qCInfo(lcSettings, "not stored: %.*s is read-only", int(p.size()), p.data());
      break;
    case platform::FileAccess::Replaced::Failed:
      qCInfo(lcSettings, "not stored: %.*s could not be replaced (folder not writable, disk full?)", int(p.size()),
             p.data());
      break;
  }
  // Reached after either failed replacement, once its reason is logged.
  return false;
}

// The path is worked out anew on each call, which for a folder that is not portable includes
// making the user's folder.
std::string readSetting(const std::string& section, const std::string& key) {
  return readValue(settingsPath(), section, key);
}

bool writeSetting(const std::string& section, const std::string& key, const std::string& value) {
  return writeValue(settingsPath(), section, key, value);
}

}  // namespace qelvo::settings

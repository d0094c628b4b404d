#pragma once
// Small data files read and replaced as a whole (the settings file): a reader sees either the
// old file or the new one, never a half-written one.
#include <string>
#include <string_view>

namespace qelvo::platform {

class FileAccess {
 public:
  struct Contents {
    enum class State { Missing, Read, Unusable } state = State::Missing;
    std::string bytes;  // the whole file when Read
  };

  enum class Replaced {
    Done,
    ReadOnly,  // the file is there but may not be written (no write permission for anyone, or not for us)
    Failed,    // no new file could be made in its folder, written, or put in its place
  };

  virtual ~FileAccess() = default;

  // The whole file at `path`. Missing when there is no file of that name; Unusable when it is
  // not a regular file or cannot be read.
  virtual Contents read(const std::string& path) = 0;

  // Replaces the file at `path` by `bytes` (creating it when missing): a new file beside it,
  // with the old one's permissions (and owner, where allowed), put in its place at once. A
  // symbolic link is followed and kept. On anything but Done the file is as it was.
  virtual Replaced replace(const std::string& path, std::string_view bytes) = 0;
};

// The local file system.
FileAccess& localFiles();

}  // namespace qelvo::platform

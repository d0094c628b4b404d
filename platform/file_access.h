#pragma once
// Small data files read and replaced as a whole (the settings file): a reader sees either the
// old file or the new one, never a half-written one.
#include <cstdint>
#include <functional>
#include <span>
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

  // Who may read and write a file that replace() makes where there was none (a file that is
  // replaced keeps its own permissions).
  enum class NewFile {
    Usual,    // as for any new file of the user's (0666 less the umask on POSIX systems)
    Private,  // its owner only (0600), for a file that holds secrets
  };

  // Replaces the file at `path` by `bytes` (creating it when missing, with the permissions
  // `made` says): a new file beside it, with the old one's permissions (and owner, where
  // allowed), put in its place at once. A symbolic link is followed and kept. On anything but
  // Done the file is as it was.
  virtual Replaced replace(const std::string& path, std::string_view bytes, NewFile made) = 0;

  // Hands one piece of the new file's bytes on; false when it could not be written.
  using Write = std::function<bool(std::span<const std::uint8_t> piece)>;
  // replace() for a file too large to hold twice in memory: `fill` writes the new bytes in
  // order through the Write it is given and returns false to give up (the old file then
  // stays). This default gathers the pieces and replaces the file with them.
  virtual Replaced replaceInPieces(const std::string& path, NewFile made,
                                   const std::function<bool(const Write&)>& fill) {
    std::string bytes;
    const bool filled = fill([&bytes](std::span<const std::uint8_t> piece) {
      bytes.append(reinterpret_cast<const char*>(piece.data()), piece.size());
      return true;
    });
    return filled ? replace(path, bytes, made) : Replaced::Failed;
  }
};

// The local file system.
FileAccess& localFiles();

}  // namespace qelvo::platform

#pragma once
#include "platform/file_access.h"

namespace qelvo::platform {

// Whole-file reads and atomic replacement with POSIX calls: the new bytes go to a temporary
// file in the same folder, flushed to disk, renamed over the old file, and the folder flushed.
class PosixFileAccess : public FileAccess {
 public:
  Contents read(const std::string& path) override;
  Replaced replace(const std::string& path, std::string_view bytes, NewFile made) override;
  Replaced replaceInPieces(const std::string& path, NewFile made,
                           const std::function<bool(const Write&)>& fill) override;
};

}  // namespace qelvo::platform

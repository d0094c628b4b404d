#pragma once
#include "platform/file_access.h"

namespace qelvo::platform {

// Whole-file reads, and atomic replacement with the W file functions: the new bytes go to a
// temporary file in the same folder, flushed to disk, then take the old file's place with
// ReplaceFileW (which keeps its attributes and access lists) or, for a new file or where
// that cannot be done, MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
// A read-only file is refused, and so is one that another program holds open for writing
// without sharing. A new file takes the access lists its folder hands down, whoever may read
// it by `made` (the user's own folders are the user's only).
class Win32FileAccess : public FileAccess {
 public:
  Contents read(const std::string& path) override;
  Replaced replace(const std::string& path, std::string_view bytes, NewFile made) override;
};

}  // namespace qelvo::platform

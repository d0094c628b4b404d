#pragma once
// Putting a whole new file in the place of another at once, with POSIX calls: the bytes go to
// a temporary file beside it, are flushed to disk, and the temporary file is renamed over the
// name. Shared by the settings file's writer and the writer of executables.
#include <sys/stat.h>

#include <functional>
#include <string>

#include "platform/file_access.h"

namespace qelvo::platform::posix {

// The folder part of `path` ("." when it has none, "/" for a file at the root).
std::string folderOf(const std::string& path);

// Writes the bytes `fill` hands over to a new file beside `target` (created exclusively, never
// through a link) and renames it over `target`: a symbolic link at `target` is replaced, not
// followed. The new file gets `old`'s permissions (and owner, where allowed), or `mode` less
// the umask when `old` is null. True once the file is in place and the folder flushed; on
// anything else (a full disk included) `target` is as it was and the temporary file is gone.
bool replaceFile(const std::string& target, const std::function<bool(const FileAccess::Write&)>& fill,
                 const struct stat* old, mode_t mode);

// Removes the temporary files that writes of `name` left in `folder` when their process was
// ended before it could put them in place or remove them. A file whose process still runs
// (or whose number now belongs to another process) is left alone.
void removeStaleTemporaries(const std::string& folder, const std::string& name);

}  // namespace qelvo::platform::posix

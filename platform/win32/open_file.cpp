/*
 * Opens a file by its wide path, so UTF-8 names outside the ANSI code page work.
 */
#include <stdio.h>

#include "platform/file_paths.h"
#include "platform/win32/wide_text.h"

namespace qelvo::platform {

std::FILE* openFile(const std::string& path, const char* mode) {
  return ::_wfopen(win32::nativePath(path).c_str(), win32::widen(mode).c_str());
}

}  // namespace qelvo::platform

// The settings file's back end on Windows: the same GB18030 text as on Linux, so a file
// moves between the two systems byte for byte, and the W file functions.
#include "platform/ansi_text.h"
#include "platform/file_access.h"
#include "platform/linux/gb18030_text.h"
#include "platform/win32/win32_file_access.h"

namespace qelvo::platform {

AnsiText& ansiText() {
  static Gb18030Text text;
  return text;
}

FileAccess& localFiles() {
  static Win32FileAccess files;
  return files;
}

}  // namespace qelvo::platform

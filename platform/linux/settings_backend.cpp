// The settings file's back end on Linux: GB18030 text and POSIX files.
#include "platform/ansi_text.h"
#include "platform/file_access.h"
#include "platform/linux/gb18030_text.h"
#include "platform/linux/posix_file_access.h"

namespace qelvo::platform {

AnsiText& ansiText() {
  static Gb18030Text text;
  return text;
}

FileAccess& localFiles() {
  static PosixFileAccess files;
  return files;
}

}  // namespace qelvo::platform

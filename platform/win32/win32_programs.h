#pragma once
// Writing an executable, starting a program and opening a web address with the W functions.
#include "platform/program_files.h"
#include "platform/url_opener.h"

namespace qelvo::platform {

// The image goes to a new file beside `path` (CreateFileW, CREATE_NEW), is flushed
// (FlushFileBuffers) and takes the name with MoveFileExW(MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH), which replaces a link at the name instead of following it. The
// file of a running program cannot be replaced (access denied or a sharing violation): Busy,
// and it stays as it was.
class Win32ExecutableFiles : public ExecutableFiles {
 public:
  Written write(const std::string& path, std::span<const std::uint8_t> bytes) override;
  // A file that is no link (no reparse point) and holds exactly these bytes.
  bool holds(const std::string& path, std::span<const std::uint8_t> bytes) override;
};

// CreateProcessW with the path as the program's name and as its command line (quoted), no
// console window, this process's environment and current folder; the handles are let go.
class Win32ProgramStarter : public ProgramStarter {
 public:
  bool start(const std::string& path) override;
};

// ShellExecuteW with the "open" verb, for http and https addresses.
class Win32UrlOpener : public UrlOpener {
 public:
  void open(const std::string& url) override;
};

}  // namespace qelvo::platform

#pragma once
// Writing an executable, starting a program and opening a web address with the W functions.
#include "platform/program_files.h"
#include "platform/url_opener.h"

namespace qelvo::platform {

// CreateFileW(CREATE_ALWAYS) and the whole image written: the file of a running program
// cannot be opened for writing (a sharing violation) and stays as it was.
class Win32ExecutableFiles : public ExecutableFiles {
 public:
  Written write(const std::string& path, std::span<const std::uint8_t> bytes) override;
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

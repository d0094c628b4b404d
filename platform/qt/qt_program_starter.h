#pragma once
#include "platform/program_files.h"

namespace qelvo::platform {

// QProcess::startDetached: the program runs on its own (it is not this process's child once
// started, so nothing has to wait for it to end), and ending this process does not end it.
class QtProgramStarter : public ProgramStarter {
 public:
  bool start(const std::string& path) override;
};

}  // namespace qelvo::platform

#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/save_file_dialog.h"

namespace qelvo::fakes {

// A save dialog that "chooses" the path it was given (nothing: cancelled) and records how it
// was configured.
class ScriptedSaveDialog : public platform::SaveFileDialog {
 public:
  std::optional<std::string> choose(const Options& options) override {
    shown.push_back(options);
    return path;
  }
  std::optional<std::string> path;
  std::vector<Options> shown;
};

}  // namespace qelvo::fakes

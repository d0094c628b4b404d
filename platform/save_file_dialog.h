#pragma once
#include <optional>
#include <string>

namespace qelvo::platform {

// The save-file dialog: one filter, a default extension, a question before an existing file
// is replaced.
class SaveFileDialog {
 public:
  struct Options {
    std::string filterName;     // shown for the filter
    std::string filterPattern;  // e.g. "*.wav"
    std::string defaultSuffix;  // added to a name typed without one, e.g. "wav"
  };
  virtual ~SaveFileDialog() = default;
  // The full path chosen (the file system's own bytes), or nothing when cancelled.
  virtual std::optional<std::string> choose(const Options& options) = 0;
};

}  // namespace qelvo::platform

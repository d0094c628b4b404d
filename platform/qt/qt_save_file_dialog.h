#pragma once
#include "platform/save_file_dialog.h"

class QWidget;

namespace qelvo::platform {

// Qt's own file dialog (the same on every desktop), modal to its parent window.
class QtSaveFileDialog : public SaveFileDialog {
 public:
  explicit QtSaveFileDialog(QWidget* parent) : parent_(parent) {}
  std::optional<std::string> choose(const Options& options) override;

 private:
  QWidget* parent_;
};

}  // namespace qelvo::platform

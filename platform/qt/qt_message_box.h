#pragma once
#include "platform/message_box.h"

namespace qelvo::platform {

// Application-modal QMessageBox with no parent and one OK button.
class QtMessageBox : public MessageBox {
 public:
  void show(const std::string& text, const std::string& title, Icon icon) override;
  void showFor(const std::string& text, const std::string& title, int seconds) override;
};

}  // namespace qelvo::platform

#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace qelvo::fakes {

// Records every message instead of showing it; returns at once, as if OK was pressed.
class RecordingMessageBox : public platform::MessageBox {
 public:
  struct Message {
    std::string text;
    std::string title;
    Icon icon;
  };
  void show(const std::string& text, const std::string& title, Icon icon) override {
    messages.push_back({text, title, icon});
    if (onShow) onShow();
  }
  std::vector<Message> messages;
  std::function<void()> onShow;
};

}  // namespace qelvo::fakes

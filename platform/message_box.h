#pragma once
#include <string>

namespace qelvo::platform {

// Messages to the user. Production shows a modal box and returns when it is closed;
// tests record the messages and return at once.
class MessageBox {
 public:
  enum class Icon { None, Warning };
  virtual ~MessageBox() = default;
  virtual void show(const std::string& text, const std::string& title, Icon icon = Icon::None) = 0;
  // As show(), for a message that may be out of sight (under the idle lock's cover): the box
  // closes by itself after `seconds` when nobody has closed it.
  virtual void showFor(const std::string& text, const std::string& title, int seconds) {
    (void)seconds;
    show(text, title);
  }
};

}  // namespace qelvo::platform

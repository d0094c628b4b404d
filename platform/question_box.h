#pragma once
#include <string>

namespace qelvo::platform {

// A question with Yes and No buttons. Production shows a modal box and returns the answer;
// tests answer from a script.
class QuestionBox {
 public:
  virtual ~QuestionBox() = default;
  // True for Yes; No and closing the box are No.
  virtual bool askYesNo(const std::string& text, const std::string& title) = 0;
};

}  // namespace qelvo::platform

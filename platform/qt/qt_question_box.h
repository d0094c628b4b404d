#pragma once
#include "platform/question_box.h"

namespace qelvo::platform {

// Application-modal QMessageBox with no parent, a question icon and Yes / No (No the default).
class QtQuestionBox : public QuestionBox {
 public:
  bool askYesNo(const std::string& text, const std::string& title) override;
};

}  // namespace qelvo::platform

#pragma once
#include <string>
#include <vector>

#include "platform/question_box.h"

namespace qelvo::fakes {

// Answers every question with `answer` and records what was asked.
class ScriptedQuestionBox : public platform::QuestionBox {
 public:
  struct Question {
    std::string text;
    std::string title;
  };
  bool askYesNo(const std::string& text, const std::string& title) override {
    asked.push_back({text, title});
    return answer;
  }
  bool answer = true;
  std::vector<Question> asked;
};

}  // namespace qelvo::fakes

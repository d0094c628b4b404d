/*
 * Asks a modal yes-or-no question and blocks until it is answered, reporting true only for Yes.
 */
#include "platform/qt/qt_question_box.h"

#include <QMessageBox>
#include <QString>

namespace qelvo::platform {

bool QtQuestionBox::askYesNo(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Question, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::No);
  // Escape and closing the window count as No, and Enter picks No unless the focus was moved, so
  // Yes takes a deliberate choice.
  box.setEscapeButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace qelvo::platform

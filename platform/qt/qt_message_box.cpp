#include "platform/qt/qt_message_box.h"

#include <QMessageBox>
#include <QString>

namespace qelvo::platform {

void QtMessageBox::show(const std::string& text, const std::string& title, Icon icon) {
  QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                  QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);  // device names and the like are never markup
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace qelvo::platform

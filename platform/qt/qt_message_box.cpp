/*
 * Shows a modal message box and blocks until it is dismissed or, for a timed box, until its
 * seconds run out; both public methods go through one helper.
 */
#include "platform/qt/qt_message_box.h"

#include <QMessageBox>
#include <QString>
#include <QTimer>

namespace qelvo::platform {

namespace {

void showBox(const std::string& text, const std::string& title, QMessageBox::Icon icon, int seconds) {
  QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);  // device names and the like are never markup
  box.setWindowModality(Qt::ApplicationModal);
  // With the box as the timer's context, a box dismissed early takes the pending call with it, so
  // the captured reference cannot dangle. 5 seconds become 5000 ms; 0 sets no timer.
  if (seconds > 0) QTimer::singleShot(seconds * 1000, &box, [&box] { box.done(QMessageBox::Ok); });
  box.exec();
}

}  // namespace

void QtMessageBox::show(const std::string& text, const std::string& title, Icon icon) {
  showBox(text, title, icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, 0);
}

void QtMessageBox::showFor(const std::string& text, const std::string& title, int seconds) {
  showBox(text, title, QMessageBox::NoIcon, seconds);
}

}  // namespace qelvo::platform

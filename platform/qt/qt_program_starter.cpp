#include "platform/qt/qt_program_starter.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qelvo::platform {

bool QtProgramStarter::start(const std::string& path) {
  if (path.empty()) return false;
  // No arguments; an empty working directory keeps this process's current folder.
  return QProcess::startDetached(QString::fromStdString(path), QStringList(), QString());
}

}  // namespace qelvo::platform

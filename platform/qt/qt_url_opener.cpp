/*
 * Hands an address to the desktop, silently dropping one that is empty or that strict parsing
 * rejects.
 */
#include "platform/qt/qt_url_opener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace qelvo::platform {

void QtUrlOpener::open(const std::string& url) {
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  if (address.isValid()) QDesktopServices::openUrl(address);
}

}  // namespace qelvo::platform

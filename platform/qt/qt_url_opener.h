#pragma once
#include "platform/url_opener.h"

namespace qelvo::platform {

// QDesktopServices::openUrl: the desktop's handler for the address's scheme (xdg-open on
// Linux desktops), started without waiting for it.
class QtUrlOpener : public UrlOpener {
 public:
  void open(const std::string& url) override;
};

}  // namespace qelvo::platform

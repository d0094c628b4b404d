#pragma once
// Records the addresses handed to the system instead of opening a browser.
#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace qelvo::fakes {

class RecordingUrlOpener : public platform::UrlOpener {
 public:
  void open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

}  // namespace qelvo::fakes

#pragma once
// The two link lines: 广告1 opens the contact's personal page, 广告2 the product's web site
// (the address its caption shows). Each click opens the address once more; nothing is shown.
#include <string>

#include "platform/url_opener.h"

namespace qelvo::tools {

class Links {
 public:
  explicit Links(platform::UrlOpener& opener) : opener_(opener) {}

  // 1 = 广告1, 2 = 广告2; any other number opens nothing.
  void open(int which);
  // The address a link line opens; empty for any other number.
  static std::string address(int which);

 private:
  platform::UrlOpener& opener_;
};

}  // namespace qelvo::tools

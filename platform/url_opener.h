#pragma once
#include <string>

namespace qelvo::platform {

// Hands a web address to the system, which opens it in the default browser. Returns at once;
// whatever the system does with it is not reported.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open(const std::string& url) = 0;
};

}  // namespace qelvo::platform

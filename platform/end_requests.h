#pragma once
// The system asking the program to end (on Linux the SIGTERM signal a session manager, a
// service manager or `kill` sends), reported on the GUI thread so the program can store what
// it holds and end in order.
#include <functional>

namespace qelvo::platform {

class EndRequests {
 public:
  virtual ~EndRequests() = default;
  // `handler` runs on the GUI thread for each request; an empty one lets requests pass unseen
  // (they are still caught).
  virtual void setHandler(std::function<void()> handler) = 0;
};

}  // namespace qelvo::platform

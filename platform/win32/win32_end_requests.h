#pragma once
#include "platform/end_requests.h"

namespace qelvo::platform {

// Windows sends a GUI program no signal to end: the end of the session reaches the program
// as the toolkit's commitDataRequest, which the board's entry answers itself. Nothing more
// arrives here.
class Win32EndRequests : public EndRequests {
 public:
  void setHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

 private:
  std::function<void()> handler_;
};

}  // namespace qelvo::platform

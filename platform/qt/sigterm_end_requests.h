#pragma once
#include <functional>
#include <memory>

#include "platform/end_requests.h"

class QSocketNotifier;

namespace qelvo::platform {

// SIGTERM caught for as long as the object lives: the signal handler writes one byte to a
// pipe, and a socket notifier in the GUI thread's event loop reads it and calls the handler.
// Programs started meanwhile get the default disposition back (exec resets caught signals)
// and do not inherit the pipe. One instance at a time.
class SigtermEndRequests : public EndRequests {
 public:
  SigtermEndRequests();
  ~SigtermEndRequests() override;

  void setHandler(std::function<void()> handler) override;
  bool watching() const { return notifier_ != nullptr; }

 private:
  void drain();

  std::function<void()> handler_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qelvo::platform

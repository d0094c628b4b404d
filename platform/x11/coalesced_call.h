#pragma once
// A handler called from the event loop once, however often it was asked for before the loop
// came round to it: one change report for a burst of X events.
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

namespace qelvo::platform {

class CoalescedCall {
 public:
  void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }
  // Queues one call of the handler, unless one is queued already or there is no handler.
  void ask() {
    if (!handler_ || pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
          pending_ = false;
          if (handler_) handler_();
        },
        Qt::QueuedConnection);
  }
  // Calls queued with this object go when it goes.
  QObject* context() { return &context_; }

 private:
  std::function<void()> handler_;
  bool pending_ = false;
  QObject context_;
};

}  // namespace qelvo::platform

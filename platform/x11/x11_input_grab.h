#pragma once
// The keyboard and the pointer held on X11, as screen lockers hold them: active grabs of both
// for the cover window (owner events off, so every key and click goes to it, whatever window
// has the focus), through the X connection Qt already has open. A grab another client holds
// (the window manager in the middle of a key binding, an open menu) refuses ours; the caller
// asks again. A grab ends by itself when its window leaves the screen; the X server then
// reports the end as focus and crossing events, which call the lost handler, as does the
// focus going to another window. Until such a report a hold found complete is not asked for
// again.
#include <QAbstractNativeEventFilter>

#include <cstdint>

#include "platform/input_grab.h"
#include "platform/x11/coalesced_call.h"

struct xcb_connection_t;

namespace qelvo::platform {

class X11InputGrab : public InputGrab, private QAbstractNativeEventFilter {
 public:
  // Must be made after the QGuiApplication; without an X connection there is nothing to hold
  // and hold() says so is done.
  X11InputGrab();
  ~X11InputGrab() override;
  X11InputGrab(const X11InputGrab&) = delete;
  X11InputGrab& operator=(const X11InputGrab&) = delete;

  bool hold(std::uintptr_t window) override;
  void release() override;
  void setLostHandler(std::function<void()> handler) override;

 private:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  void lost();

  xcb_connection_t* connection_ = nullptr;
  bool filterInstalled_ = false;
  std::uint32_t window_ = 0;  // the window the grabs are for, 0 when none
  bool confirmed_ = false;    // both grabs and the focus found held, and no end reported since
  CoalescedCall onLost_;
};

}  // namespace qelvo::platform

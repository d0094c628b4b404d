#pragma once
// Stacking on X11, through the X connection Qt already has open: the window manager's
// _NET_CLIENT_LIST_STACKING (else the root's children) tells what lies on top, and a
// _NET_RESTACK_WINDOW request puts a window above the others. QWidget::raise() alone loses to
// a window that was just activated.
//
// The answer is kept until the window manager announces a new stacking list (a property
// change on the root window), so asking again and again costs no request.
#include <QAbstractNativeEventFilter>

#include <cstdint>

#include "platform/window_stacking.h"

struct xcb_connection_t;

namespace qelvo::platform {

class X11WindowStacking : public WindowStacking, private QAbstractNativeEventFilter {
 public:
  // Must be made after the QGuiApplication; without an X connection every window counts as
  // on top and raising does nothing.
  X11WindowStacking();
  ~X11WindowStacking() override;
  X11WindowStacking(const X11WindowStacking&) = delete;
  X11WindowStacking& operator=(const X11WindowStacking&) = delete;

  bool isOnTop(std::uintptr_t window) override;
  void raiseToTop(std::uintptr_t window) override;
  void setChangeHandler(std::function<void()> handler) override;

 private:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  std::uint32_t topLevelOf(std::uint32_t window);
  bool queryOnTop(std::uint32_t window, bool& fromList);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::uint32_t stackingAtom_ = 0;
  std::uint32_t restackAtom_ = 0;
  bool filterInstalled_ = false;
  bool known_ = false;  // the cached answer is for the current stacking list
  std::uint32_t knownWindow_ = 0;
  bool knownOnTop_ = true;
  std::function<void()> onChange_;
};

}  // namespace qelvo::platform

#pragma once
// Stacking on X11, through the X connection Qt already has open. Whether a window is on top
// is read from what the window manager publishes: its stacking list
// (_NET_CLIENT_LIST_STACKING, else the root's children), the window's own states
// (_NET_WM_STATE, _NET_WM_DESKTOP, its map state) and the root's _NET_SHOWING_DESKTOP. A
// _NET_RESTACK_WINDOW request puts a window above the others; QWidget::raise() alone loses
// to a window that was just activated.
//
// Changes are learnt from the events the window manager and the X server send (property
// changes on the root and on the watched windows, their maps, unmaps and configures), never
// by asking again and again: the answer is kept until one of them arrives, and a burst of
// them calls the change handler once.
#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <vector>

#include "platform/window_stacking.h"
#include "platform/x11/coalesced_call.h"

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
  void setGroup(const std::vector<std::uintptr_t>& windows) override;

 private:
  struct Atoms;
  struct View;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  bool watched(std::uint32_t window) const;
  void changed();
  View look(std::uint32_t window);
  std::uint32_t topLevelOf(std::uint32_t window);
  bool onTopByTree(std::uint32_t window);
  void sendToRoot(std::uint32_t window, std::uint32_t type, std::uint32_t d0, std::uint32_t d1 = 0,
                  std::uint32_t d2 = 0);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  const Atoms* atoms_ = nullptr;
  bool filterInstalled_ = false;
  bool known_ = false;  // the cached answer is still current
  std::uint32_t knownWindow_ = 0;
  bool knownOnTop_ = true;
  std::vector<std::uint32_t> group_;
  CoalescedCall onChange_;
};

}  // namespace qelvo::platform

#pragma once
// The tray host on X11: the owner of the screen's _NET_SYSTEM_TRAY_S<n> selection. A host that
// starts announces itself with a MANAGER message to the root window; one that ends destroys
// the window that owns the selection. Both are watched through Qt's own X connection, so the
// program wakes only when a host comes or goes.

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include "platform/tray_host.h"

namespace qelvo::platform {

class X11TrayHost : public TrayHost, private QAbstractNativeEventFilter {
 public:
  // Made after the QGuiApplication; without an X connection no host is ever present.
  X11TrayHost();
  ~X11TrayHost() override;
  X11TrayHost(const X11TrayHost&) = delete;
  X11TrayHost& operator=(const X11TrayHost&) = delete;

  bool present() override { return owner_ != 0; }
  void setChangeHandler(std::function<void()> changed) override { changed_ = std::move(changed); }

 private:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  // Reads the selection's owner again and watches its window; true when it changed.
  bool lookUpOwner();

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  xcb_atom_t manager_ = XCB_ATOM_NONE;
  xcb_window_t owner_ = 0;
  bool filterInstalled_ = false;
  std::function<void()> changed_;
};

}  // namespace qelvo::platform

#pragma once
// The screens of an X display as its Xinerama extension lists them (the heads of one large
// root window), through the X connection Qt already has open.
//
// The list is asked for once and kept: it is asked for again only after the X server reported
// that the screens changed (the root window resized, or a RandR notice), never on each look.
#include <QAbstractNativeEventFilter>

#include <cstdint>

#include "platform/screen_areas.h"
#include "platform/x11/coalesced_call.h"

struct xcb_connection_t;

namespace qelvo::platform {

class X11ScreenAreas : public ScreenAreas, private QAbstractNativeEventFilter {
 public:
  // Must be made after the QGuiApplication.
  X11ScreenAreas();
  ~X11ScreenAreas() override;
  X11ScreenAreas(const X11ScreenAreas&) = delete;
  X11ScreenAreas& operator=(const X11ScreenAreas&) = delete;

  // Empty without an X connection or where Xinerama is not active.
  std::vector<ScreenArea> areas() override;
  void setChangeHandler(std::function<void()> handler) override;

 private:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  std::vector<ScreenArea> ask();
  void changed();

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::uint8_t randrFirstEvent_ = 0;  // 0 without RandR
  bool filterInstalled_ = false;
  bool known_ = false;
  std::vector<ScreenArea> areas_;
  CoalescedCall onChange_;
};

}  // namespace qelvo::platform

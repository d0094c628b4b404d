/*
 * Answers where the screens lie from a cached Xinerama list and drops that list when the X server
 * reports a change. The constructor makes sure such reports arrive and installs the event filter;
 * the filter leads to changed(), which clears known_ and notifies through onChange_. The next
 * areas() call then queries the server again.
 */
#include "platform/x11/x11_screen_areas.h"

#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <cstring>
#include <utility>

#include "platform/x11/qt_xcb.h"

namespace qelvo::platform {
namespace {

constexpr char kRandr[] = "RANDR";
constexpr std::uint8_t kRandrScreenChange = 0;  // RRScreenChangeNotify
constexpr std::uint8_t kRandrNotify = 1;        // RRNotify: a CRTC or an output changed

}  // namespace

X11ScreenAreas::X11ScreenAreas() {
  connection_ = qtXcbConnection();
  if (connection_) root_ = defaultRootWindow(connection_);
  // This covers both a missing connection and a missing root, as root_ starts at 0.
  if (!root_) {
    connection_ = nullptr;
    return;
  }
  // A change of the screens resizes the root window, or comes as a RandR notice (which the
  // toolkit asks for on the root already).
  const auto attributesCookie = xcb_get_window_attributes(connection_, root_);
  // Both requests go out before either reply is read, so they share one wait.
  const auto randrCookie = xcb_query_extension(connection_, static_cast<std::uint16_t>(std::strlen(kRandr)), kRandr);
  const XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection_, attributesCookie, nullptr));
  const XcbReply<xcb_query_extension_reply_t> randr(xcb_query_extension_reply(connection_, randrCookie, nullptr));
  // Extension event codes are assigned by the server, so the base must be asked for. With a base
  // of 89, the filter matches 89 and 90.
  if (randr && randr->present) randrFirstEvent_ = randr->first_event;
  if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
    // Setting the mask replaces everything this client selected on the root. Qt shares the
    // connection, so without the old bits it would stop receiving its own root events.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  if (auto* app = QCoreApplication::instance()) {
    app->installNativeEventFilter(this);
    filterInstalled_ = true;
  }
}

X11ScreenAreas::~X11ScreenAreas() {
  if (filterInstalled_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::vector<ScreenArea> X11ScreenAreas::areas() {
  if (!connection_) return {};
  if (!known_) {
    // An empty answer is kept too, and is not asked for again until a change is reported.
    areas_ = ask();
    known_ = true;
  }
  return areas_;
}

// Both requests in one round trip.
std::vector<ScreenArea> X11ScreenAreas::ask() {
  // This reply belongs to xcb's own cache and must not be freed, unlike the two below.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_xinerama_id);
  if (!extension || !extension->present) return {};
  const auto activeCookie = xcb_xinerama_is_active(connection_);
  const auto screensCookie = xcb_xinerama_query_screens(connection_);
  const XcbReply<xcb_xinerama_is_active_reply_t> active(
      xcb_xinerama_is_active_reply(connection_, activeCookie, nullptr));
  const XcbReply<xcb_xinerama_query_screens_reply_t> screens(
      xcb_xinerama_query_screens_reply(connection_, screensCookie, nullptr));
  if (!active || !active->state || !screens) return {};
  std::vector<ScreenArea> areas;
  // info points into the screens reply, so the values are copied out while that is alive.
  const xcb_xinerama_screen_info_t* info = xcb_xinerama_query_screens_screen_info(screens.get());
  for (int i = 0; i < xcb_xinerama_query_screens_screen_info_length(screens.get()); ++i) {
    areas.push_back({info[i].x_org, info[i].y_org, info[i].width, info[i].height});
  }
  return areas;
}

void X11ScreenAreas::setChangeHandler(std::function<void()> handler) { onChange_.setHandler(std::move(handler)); }

// Filters run before the toolkit handles the event, so the kept list is gone by the time the
// toolkit tells of its own screens' change.
bool X11ScreenAreas::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (!connection_ || eventType != "xcb_generic_event_t" || !message) return false;
  const auto type = static_cast<std::uint8_t>(static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f);
  if ((type == XCB_CONFIGURE_NOTIFY && static_cast<const xcb_configure_notify_event_t*>(message)->window == root_) ||
      (randrFirstEvent_ &&
       (type == randrFirstEvent_ + kRandrScreenChange || type == randrFirstEvent_ + kRandrNotify))) {
    changed();
  }
  // The event is only observed; false lets Qt process it as well.
  return false;
}

void X11ScreenAreas::changed() {
  // Cleared before the notice, so a handler that calls areas() gets a new list and not the old
  // one.
  known_ = false;
  onChange_.ask();
}

}  // namespace qelvo::platform

#include "platform/x11/x11_tray_host.h"

#include <QCoreApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/x11/qt_xcb.h"

namespace qelvo::platform {
namespace {

// The screen number of the display name, as the tray selection's name carries it.
int defaultScreenNumber() {
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screen)) std::free(host);
  return screen;
}

// Adds `mask` to the events this connection asks for on `window`, keeping what it asked before.
void addEventMask(xcb_connection_t* c, xcb_window_t window, std::uint32_t mask) {
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
  if (!attributes) return;  // the window is gone already
  if ((attributes->your_event_mask & mask) == mask) return;
  const std::uint32_t wanted = attributes->your_event_mask | mask;
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &wanted);
}

}  // namespace

X11TrayHost::X11TrayHost() {
  connection_ = qtXcbConnection();
  root_ = defaultRootWindow(connection_);
  if (!root_ || !QCoreApplication::instance()) {
    connection_ = nullptr;
    return;
  }
  selection_ = internAtom(connection_, ("_NET_SYSTEM_TRAY_S" + std::to_string(defaultScreenNumber())).c_str());
  manager_ = internAtom(connection_, "MANAGER");
  // MANAGER is sent to the root window for clients that watch its structure.
  addEventMask(connection_, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  QCoreApplication::instance()->installNativeEventFilter(this);
  filterInstalled_ = true;
  lookUpOwner();
}

X11TrayHost::~X11TrayHost() {
  if (filterInstalled_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11TrayHost::lookUpOwner() {
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr),
      &std::free);
  xcb_window_t owner = reply ? reply->owner : 0;
  // Watched for its end; a window that is gone already means no host.
  if (owner) {
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(connection_, owner, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
      std::free(error);
      owner = 0;
    }
  }
  const bool changed = owner != owner_;
  owner_ = owner;
  xcb_flush(connection_);
  return changed;
}

bool X11TrayHost::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message || !connection_) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  bool look = false;
  switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
      const auto* m = static_cast<const xcb_client_message_event_t*>(message);
      look = m->window == root_ && m->type == manager_ && m->format == 32 && m->data.data32[1] == selection_;
      break;
    }
    case XCB_DESTROY_NOTIFY:
      look = owner_ && static_cast<const xcb_destroy_notify_event_t*>(message)->window == owner_;
      break;
    default: break;
  }
  if (look && lookUpOwner() && changed_) changed_();
  return false;  // Qt's own tray icon follows the same events
}

}  // namespace qelvo::platform

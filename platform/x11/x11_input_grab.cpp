#include "platform/x11/x11_input_grab.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/x11/qt_xcb.h"

namespace qelvo::platform {
namespace {

constexpr std::uint16_t kPointerEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                         XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                         XCB_EVENT_MASK_LEAVE_WINDOW;

}  // namespace

X11InputGrab::X11InputGrab() {
  connection_ = qtXcbConnection();
  if (!connection_) return;
  if (auto* app = QCoreApplication::instance()) {
    app->installNativeEventFilter(this);
    filterInstalled_ = true;
  }
}

X11InputGrab::~X11InputGrab() {
  if (filterInstalled_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
  if (window_ && connection_ && qtXcbConnection() == connection_) release();
}

// Grabbing again what this client holds already changes nothing and sends no events, so a
// check costs one round trip. Once both grabs and the focus were found held, no other client
// can take them: they end only in ways the X server reports (see nativeEventFilter), so until
// such a report a check asks nothing.
bool X11InputGrab::hold(std::uintptr_t window) {
  if (!connection_ || !window) return true;
  const auto id = static_cast<xcb_window_t>(window);
  if (confirmed_ && window_ == id) return true;
  window_ = id;
  const auto keyboard =
      xcb_grab_keyboard(connection_, 0, id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  const auto pointer = xcb_grab_pointer(connection_, 0, id, kPointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                        XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
  const auto focus = xcb_get_input_focus(connection_);
  const XcbReply<xcb_grab_keyboard_reply_t> k(xcb_grab_keyboard_reply(connection_, keyboard, nullptr));
  const XcbReply<xcb_grab_pointer_reply_t> p(xcb_grab_pointer_reply(connection_, pointer, nullptr));
  const XcbReply<xcb_get_input_focus_reply_t> f(xcb_get_input_focus_reply(connection_, focus, nullptr));
  const bool held = k && k->status == XCB_GRAB_STATUS_SUCCESS && p && p->status == XCB_GRAB_STATUS_SUCCESS;
  // The keys reach the window whoever has the focus; with the focus it also looks active. A
  // focus given here is confirmed by the next check.
  if (held && f && f->focus != id) {
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(connection_);
  }
  confirmed_ = held && f && f->focus == id;
  return held;
}

void X11InputGrab::release() {
  window_ = 0;
  confirmed_ = false;
  if (!connection_) return;
  xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
  xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

void X11InputGrab::setLostHandler(std::function<void()> handler) { onLost_.setHandler(std::move(handler)); }

bool X11InputGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (!window_ || eventType != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & 0x7f) {
    case XCB_FOCUS_OUT: {
      const auto* e = static_cast<const xcb_focus_out_event_t*>(message);
      // The grab ended, or the focus moved away from the window while it is held.
      if (e->mode == XCB_NOTIFY_MODE_UNGRAB ||
          (e->event == window_ && e->detail != XCB_NOTIFY_DETAIL_POINTER && e->detail != XCB_NOTIFY_DETAIL_INFERIOR))
        lost();
      break;
    }
    case XCB_FOCUS_IN:
      if (static_cast<const xcb_focus_in_event_t*>(message)->mode == XCB_NOTIFY_MODE_UNGRAB) lost();
      break;
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
      if (static_cast<const xcb_enter_notify_event_t*>(message)->mode == XCB_NOTIFY_MODE_UNGRAB) lost();
      break;
    case XCB_UNMAP_NOTIFY:
      if (static_cast<const xcb_unmap_notify_event_t*>(message)->window == window_) lost();
      break;
    default: break;
  }
  return false;
}

void X11InputGrab::lost() {
  confirmed_ = false;
  onLost_.ask();
}

}  // namespace qelvo::platform

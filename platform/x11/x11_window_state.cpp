/*
 * Sends the window manager a single client message that asks it to add two states to a window. The
 * connection comes from the running Qt application, the atoms are looked up by name on each call,
 * and the message goes to the root window.
 */
#include "platform/x11/x11_window_state.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace qelvo::platform::x11 {
namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  // The 0 lets the server create an unknown name, so XCB_ATOM_NONE here means the request failed.
  // The reply is heap memory owned by the caller, hence the copy before the free.
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t a = reply->atom;
  std::free(reply);
  return a;
}

}  // namespace

void keepOffTaskbar(QWindow* window) {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || xcb_connection_has_error(c) || !window) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return;

  // _NET_WM_STATE: add SKIP_TASKBAR and SKIP_PAGER (source: a normal application).
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = atom(c, "_NET_WM_STATE");
  event.data.data32[0] = 1;
  event.data.data32[1] = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  event.data.data32[2] = atom(c, "_NET_WM_STATE_SKIP_PAGER");
  event.data.data32[3] = 1;
  // This mask delivers the event to clients that selected substructure events on the root, as a
  // window manager does.
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

}  // namespace qelvo::platform::x11

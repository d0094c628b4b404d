/*
 * Hands out the X connection Qt opened and wraps a few requests on it. The lookups return 0, null
 * or XCB_ATOM_NONE on failure, so callers can pass one result to the next and check at the end.
 */
#include "platform/x11/qt_xcb.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

namespace qelvo::platform {

xcb_connection_t* qtXcbConnection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}

xcb_window_t defaultRootWindow(xcb_connection_t* connection) {
  if (!connection) return 0;
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  // The host string is allocated only on success; on failure screen stays 0, the first root.
  if (xcb_parse_display(nullptr, &host, &display, &screen)) std::free(host);
  auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // With DISPLAY ":0.1" this steps once to the second root; a number past the last leaves rem at
  // 0, and 0 is returned.
  for (int i = 0; it.rem && i < screen; ++i) xcb_screen_next(&it);
  return it.rem ? it.data->root : 0;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  if (!connection) return XCB_ATOM_NONE;
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

void askWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                      const std::array<std::uint32_t, 5>& data) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  for (std::size_t i = 0; i < data.size(); ++i) message.data.data32[i] = data[i];
  // A window manager selects these substructure events on the root, which is how the message
  // reaches it.
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

}  // namespace qelvo::platform

/*
 * Marks a window to be left out of the taskbar by adding an atom to its _NET_WM_STATE property. It
 * works on Qt's own connection and reads the property before writing, so that a repeated call adds
 * nothing.
 */
#include "platform/window_hints.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace qelvo::platform {
namespace {

xcb_connection_t* qtConnection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

void keepOffTaskbar(std::uintptr_t nativeWindow) {
  xcb_connection_t* c = qtConnection();
  if (!c || !nativeWindow || xcb_connection_has_error(c)) return;
  const auto window = static_cast<xcb_window_t>(nativeWindow);
  const xcb_atom_t state = atom(c, "_NET_WM_STATE");
  const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
  // The state of a window not yet mapped is its own property; the toolkit adds its states to
  // what is there when it maps the window.
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> current(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr), &std::free);
  // A window without the property answers with format 0 and type none; the search is then skipped
  // and the append below creates the property.
  if (current && current->format == 32 && current->type == XCB_ATOM_ATOM) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(current.get()));
    for (std::uint32_t i = 0; i < current->value_len; ++i) {
      if (atoms[i] == skip) return;
    }
  }
  // Append keeps the states already listed, where replace would drop them. The server takes it
  // only if type and format match the existing property, hence ATOM and 32.
  xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1, &skip);
  xcb_flush(c);
}

}  // namespace qelvo::platform

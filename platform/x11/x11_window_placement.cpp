/*
 * Adds the skip-taskbar and skip-pager states to a widget's window by one of two routes, picked
 * from its map state. A mapped window goes through a request to the window manager, an unmapped
 * one has its own property edited. A missing connection, window, root or atom ends the call before
 * either route.
 */
#include "platform/x11/x11_window_placement.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "platform/x11/qt_xcb.h"

namespace qelvo::platform {
namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

constexpr std::uint32_t kNetWmStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;

bool mapped(xcb_connection_t* c, xcb_window_t window) {
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
  // An unviewable window (mapped under an unmapped parent) counts as mapped; a failed query counts
  // as unmapped.
  return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

// Adds the states that the window's own property lacks.
void appendStates(xcb_connection_t* c, xcb_window_t window, xcb_atom_t state, const xcb_atom_t (&wanted)[2]) {
  Reply<xcb_get_property_reply_t> current(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr), &std::free);
  const xcb_atom_t* atoms = nullptr;
  std::uint32_t count = 0;
  if (current && current->format == 32 && current->type == XCB_ATOM_ATOM) {
    atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(current.get()));
    count = current->value_len;
  }
  for (const xcb_atom_t add : wanted) {
    bool present = false;
    for (std::uint32_t i = 0; i < count && !present; ++i) present = atoms[i] == add;
    // Appending keeps the states already there: a list holding only the taskbar atom gains just
    // the pager atom, and a second call adds nothing.
    if (!present) xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1, &add);
  }
}

}  // namespace

void X11WindowPlacement::keepOffTaskbar(QWidget& widget) {
  xcb_connection_t* c = qtXcbConnection();
  if (!c) return;
  // winId() creates the native window if the widget has none yet, so there is an id to set the
  // property on.
  const auto window = static_cast<xcb_window_t>(widget.winId());
  const xcb_window_t root = defaultRootWindow(c);
  const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
  const xcb_atom_t states[2] = {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"), internAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
  if (!window || !root || state == XCB_ATOM_NONE || states[0] == XCB_ATOM_NONE || states[1] == XCB_ATOM_NONE) return;
  if (mapped(c, window)) {
    askWindowManager(c, root, window, state, {kNetWmStateAdd, states[0], states[1], kSourceApplication, 0});
    return;
  }
  appendStates(c, window, state, states);
  xcb_flush(c);
}

}  // namespace qelvo::platform

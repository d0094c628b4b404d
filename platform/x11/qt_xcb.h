#pragma once
// The X connection that Qt's xcb platform already has open, and small helpers on it.

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace qelvo::platform {

// An xcb reply, freed when it goes out of scope.
struct FreeXcbReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeXcbReply>;

// Qt's own X connection, or nullptr when the application does not run on xcb.
xcb_connection_t* qtXcbConnection();
// The root window of the display's default screen, or 0.
xcb_window_t defaultRootWindow(xcb_connection_t* connection);
// The atom of that name (made when missing), or XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);
// Asks the window manager for a change to `window`: a client message of `type` with five 32-bit
// values, sent to the root window as EWMH has it, and flushed.
void askWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                      const std::array<std::uint32_t, 5>& data);

}  // namespace qelvo::platform

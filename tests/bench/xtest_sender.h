#pragma once
// The benches' own X client: input events sent through XTEST, each dated just before it
// leaves for the X server, and the windows' map events watched from the root window.
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "tests/bench/monitor_tap.h"

namespace qelvo::bench {

[[noreturn]] inline void broken(const std::string& why) {
  std::fprintf(stderr, "bench: BROKEN: %s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(3);
}

class X {
 public:
  X() {
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_)) broken("no X display");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    syms_ = xcb_key_symbols_alloc(c_);
    auto* ext = xcb_get_extension_data(c_, &xcb_test_id);
    if (!ext || !ext->present) broken("the X server has no XTEST");
    sync();
  }

  void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  // Each returns the time just before the event left for the X server.
  double fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0) {
    xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    const double t = monotonicSeconds();
    xcb_flush(c_);
    return t;
  }
  void moveTo(int x, int y) {
    fake(XCB_MOTION_NOTIFY, 0, x, y);
    sync();
    MonitorTap::sleep(0.02);
  }
  double button(bool press, int b) {
    return fake(press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(b));
  }
  // A click whose release is the event of interest: its time is returned.
  double click(int x, int y, int b = 1) {
    moveTo(x, y);
    button(true, b);
    sync();
    MonitorTap::sleep(0.04);
    const double t = button(false, b);
    sync();
    return t;
  }
  double key(xcb_keysym_t sym) {
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms_, sym);
    if (!codes || !*codes) broken("no keycode for a key");
    const xcb_keycode_t code = *codes;
    std::free(codes);
    const double t = fake(XCB_KEY_PRESS, code);
    sync();
    MonitorTap::sleep(0.02);
    fake(XCB_KEY_RELEASE, code);
    sync();
    return t;
  }

  std::string title(xcb_window_t w) {
    xcb_atom_t utf8 = atom("UTF8_STRING"), name = atom("_NET_WM_NAME");
    auto* r = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, name, utf8, 0, 1024), nullptr);
    std::string t;
    if (r) t.assign(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    std::free(r);
    return t;
  }

  // Drops what has queued up.
  void drain() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) std::free(e);
  }

  // Waits for the top-level window titled `title` to be mapped: the window manager reparents
  // it into a frame, then maps the frame. Returns (time the frame's map was seen, client window).
  std::optional<std::pair<double, xcb_window_t>> waitMapped(const std::string& wanted, double timeout) {
    const double deadline = monotonicSeconds() + timeout;
    xcb_window_t client = 0, frame = 0;
    pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
    for (;;) {
      xcb_generic_event_t* e = xcb_poll_for_event(c_);
      if (!e) {
        const double left = deadline - monotonicSeconds();
        if (left <= 0 || xcb_connection_has_error(c_)) return std::nullopt;
        poll(&p, 1, static_cast<int>(left * 1000) + 1);
        continue;
      }
      const double seen = monotonicSeconds();
      const int type = e->response_type & 0x7f;
      if (type == XCB_REPARENT_NOTIFY) {
        auto* r = reinterpret_cast<xcb_reparent_notify_event_t*>(e);
        if (r->event == root_ && r->parent != root_ && title(r->window) == wanted) {
          client = r->window;
          frame = r->parent;
        }
      } else if (type == XCB_MAP_NOTIFY) {
        auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
        const bool ours = m->event == root_ && ((frame && m->window == frame) ||
                                                (!m->override_redirect && !frame && title(m->window) == wanted));
        if (ours) {
          const xcb_window_t mapped = client ? client : m->window;
          std::free(e);
          return std::make_pair(seen, mapped);
        }
      }
      std::free(e);
    }
  }

  // Takes the tray selection from the running tray host, as a host that starts would, and
  // then ends as a host does: from then on no tray host runs.
  void endTrayHost() {
    const xcb_window_t w = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S0");
    xcb_set_selection_owner(c_, w, selection, XCB_CURRENT_TIME);
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = root_;
    m.type = atom("MANAGER");
    m.data.data32[0] = XCB_CURRENT_TIME;
    m.data.data32[1] = selection;
    m.data.data32[2] = w;
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&m));
    sync();
    MonitorTap::sleep(0.3);
    xcb_destroy_window(c_, w);
    sync();
    auto* r = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr);
    const bool gone = r && r->owner == 0;
    std::free(r);
    if (!gone) broken("the tray selection still has an owner");
  }

  std::pair<int, int> rootPosition(xcb_window_t w) {
    auto* r = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
    if (!r) broken("the window is gone");
    const std::pair<int, int> p{r->dst_x, r->dst_y};
    std::free(r);
    return p;
  }

 private:
  xcb_atom_t atom(const char* name) {
    auto* r =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
  }

  xcb_connection_t* c_;
  xcb_window_t root_;
  xcb_key_symbols_t* syms_;
};

}  // namespace qelvo::bench

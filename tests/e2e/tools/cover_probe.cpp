// Disturbs a window that must stay on top at the screen's size, as another program would, and
// says how long it took to come back:
//
//   cover_probe COVER move X Y        ask for COVER at X, Y
//   cover_probe COVER resize W H      ask for COVER at W × H
//   cover_probe COVER activate OTHER  activate OTHER (_NET_ACTIVE_WINDOW), which raises it
//   cover_probe COVER check           report only
//
// Prints "changed MS" when the change was seen, then "restored MS" once COVER is at 0, 0 with
// the screen's size and the topmost window of the window manager's stacking list, or
// "restored never" after 2 s. When COVER is never seen out of place for 300 ms (it was back
// before the probe could see the change), it prints "changed never" and "restored unseen".
// Times are milliseconds since the request was sent, on this process's monotonic clock.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}

struct State {
  bool placed = false;  // at 0, 0 with the screen's size
  bool onTop = false;   // last of _NET_CLIENT_LIST_STACKING
};

State stateOf(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t cover, xcb_atom_t stacking) {
  State s;
  auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, cover), nullptr);
  auto* where = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, cover, screen->root, 0, 0), nullptr);
  if (geometry && where) {
    s.placed = where->dst_x == 0 && where->dst_y == 0 && geometry->width == screen->width_in_pixels &&
               geometry->height == screen->height_in_pixels;
  }
  std::free(geometry);
  std::free(where);
  auto* list = xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, stacking, XCB_ATOM_WINDOW, 0, 4096),
                                      nullptr);
  if (list && list->format == 32 && list->value_len > 0) {
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
    s.onTop = windows[list->value_len - 1] == cover;
  }
  std::free(list);
  return s;
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s COVER move X Y | resize W H | activate OTHER | check\n", argv[0]);
    return 2;
  }
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "cover_probe: cannot open the display\n");
    return 2;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  xcb_screen_t* screen = it.data;
  const auto cover = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  const xcb_atom_t stacking = atom(c, "_NET_CLIENT_LIST_STACKING");
  const std::string action = argv[2];

  const auto sent = Clock::now();
  if (action == "move" && argc == 5) {
    const int32_t values[] = {std::atoi(argv[3]), std::atoi(argv[4])};
    xcb_configure_window(c, cover, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  } else if (action == "resize" && argc == 5) {
    const uint32_t values[] = {static_cast<uint32_t>(std::atoi(argv[3])), static_cast<uint32_t>(std::atoi(argv[4]))};
    xcb_configure_window(c, cover, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  } else if (action == "activate" && argc == 4) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = static_cast<xcb_window_t>(std::strtoul(argv[3], nullptr, 0));
    m.type = atom(c, "_NET_ACTIVE_WINDOW");
    m.data.data32[0] = 2;  // from a pager: the user asked for it
    m.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
  } else if (action != "check") {
    std::fprintf(stderr, "cover_probe: unknown action %s\n", action.c_str());
    return 2;
  }
  xcb_flush(c);

  bool changed = action == "check";
  double changedAt = 0;
  while (msSince(sent) < 2000) {
    const State s = stateOf(c, screen, cover, stacking);
    const double now = msSince(sent);
    if (!changed && !(s.placed && s.onTop)) {
      changed = true;
      changedAt = now;
    }
    if (s.placed && s.onTop && (changed || now > 300)) {
      if (!changed) {
        std::printf("changed never\nrestored unseen\n");
        return 0;
      }
      if (action != "check") std::printf("changed %.1f\n", changedAt);
      std::printf("restored %.1f\n", now);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  std::printf("restored never\n");
  return 1;
}

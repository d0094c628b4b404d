// Disturbs a window that must stay on top at the screen's size, as another program would, and
// says how long it took to come back:
//
//   cover_probe COVER move X Y        ask for COVER at X, Y
//   cover_probe COVER resize W H      ask for COVER at W × H
//   cover_probe COVER activate OTHER  activate OTHER (_NET_ACTIVE_WINDOW), which raises it
//   cover_probe COVER fullscreen OTHER  make OTHER full screen and activate it
//   cover_probe COVER desktop N       show desktop N (_NET_CURRENT_DESKTOP)
//   cover_probe COVER send-to N       move COVER to desktop N (_NET_WM_DESKTOP)
//   cover_probe COVER show-desktop    the window manager's "show the desktop"
//   cover_probe COVER minimise        iconify COVER (WM_CHANGE_STATE)
//   cover_probe COVER hide            add _NET_WM_STATE_HIDDEN to COVER
//   cover_probe COVER below           add _NET_WM_STATE_BELOW to COVER
//   cover_probe COVER not-above       remove _NET_WM_STATE_ABOVE from COVER
//   cover_probe COVER unmap           unmap COVER
//   cover_probe COVER check           report only
//
// Prints "changed MS" when the change was seen, then "restored MS" once COVER is in view
// again (mapped, not minimised, hidden or kept below, kept above), at the screen's corner
// with the screen's size and the topmost window of the window manager's stacking list, or
// "restored never" after 2 s. When COVER is never seen out of place for 300 ms (it was back
// before the probe could see the change), it prints "changed never" and "restored unseen".
// With a geometry X,Y,W,H after COVER ("COVER@X,Y,W,H") that is the place it must be at;
// windows named after it with "+" ("COVER+ID…") may lie above it (the covers of other screens).
// Times are milliseconds since the request was sent, on this process's monotonic clock.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}

struct Atoms {
  xcb_atom_t stacking, state, hidden, above, below, fullscreen, desktop, current, showing, active, wmState, change;
};

Atoms atoms(xcb_connection_t* c) {
  return {atom(c, "_NET_CLIENT_LIST_STACKING"),
          atom(c, "_NET_WM_STATE"),
          atom(c, "_NET_WM_STATE_HIDDEN"),
          atom(c, "_NET_WM_STATE_ABOVE"),
          atom(c, "_NET_WM_STATE_BELOW"),
          atom(c, "_NET_WM_STATE_FULLSCREEN"),
          atom(c, "_NET_WM_DESKTOP"),
          atom(c, "_NET_CURRENT_DESKTOP"),
          atom(c, "_NET_SHOWING_DESKTOP"),
          atom(c, "_NET_ACTIVE_WINDOW"),
          atom(c, "WM_STATE"),
          atom(c, "WM_CHANGE_STATE")};
}

struct Place {
  int x, y, width, height;
};

// The 32-bit items of a property (none when missing).
std::vector<uint32_t> items(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  std::vector<uint32_t> values;
  auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
  if (r && r->format == 32) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
    values.assign(v, v + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return values;
}

bool has(const std::vector<uint32_t>& list, uint32_t item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// In view, in place and on top.
bool inPlace(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t cover, const Place& place, const Atoms& a,
             const std::vector<uint32_t>& group) {
  bool ok = false;
  auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, cover), nullptr);
  auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, cover), nullptr);
  auto* where = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, cover, screen->root, 0, 0), nullptr);
  if (attributes && geometry && where) {
    ok = attributes->map_state == XCB_MAP_STATE_VIEWABLE && where->dst_x == place.x && where->dst_y == place.y &&
         geometry->width == place.width && geometry->height == place.height;
  }
  std::free(attributes);
  std::free(geometry);
  std::free(where);
  if (!ok) return false;
  const auto states = items(c, cover, a.state, XCB_ATOM_ATOM);
  const auto wm = items(c, cover, a.wmState, a.wmState);
  const auto showing = items(c, screen->root, a.showing, XCB_ATOM_CARDINAL);
  const auto list = items(c, screen->root, a.stacking, XCB_ATOM_WINDOW);
  return has(states, a.above) && !has(states, a.hidden) && !has(states, a.below) && (wm.empty() || wm[0] == 1) &&
         (showing.empty() || showing[0] == 0) && has(list, cover) &&
         std::all_of(std::find(list.begin(), list.end(), cover) + 1, list.end(),
                     [&group](uint32_t w) { return has(group, w); });
}

void toRoot(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t w, xcb_atom_t type, uint32_t d0, uint32_t d1 = 0,
            uint32_t d2 = 0, uint32_t d3 = 0) {
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = w;
  m.type = type;
  m.data.data32[0] = d0;
  m.data.data32[1] = d1;
  m.data.data32[2] = d2;
  m.data.data32[3] = d3;
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&m));
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s COVER[@X,Y,W,H] ACTION [ARGS] (see the source)\n", argv[0]);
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
  char* rest = nullptr;
  const auto cover = static_cast<xcb_window_t>(std::strtoul(argv[1], &rest, 0));
  Place place{0, 0, screen->width_in_pixels, screen->height_in_pixels};
  std::vector<uint32_t> group;
  while (rest && *rest == '+') group.push_back(static_cast<uint32_t>(std::strtoul(rest + 1, &rest, 0)));
  if (rest && *rest == '@') std::sscanf(rest + 1, "%d,%d,%d,%d", &place.x, &place.y, &place.width, &place.height);
  const Atoms a = atoms(c);
  const std::string action = argv[2];
  const auto other = [&] { return static_cast<xcb_window_t>(std::strtoul(argv[3], nullptr, 0)); };
  constexpr uint32_t kPager = 2, kAdd = 1, kRemove = 0;

  const auto sent = Clock::now();
  if (action == "move" && argc == 5) {
    const int32_t values[] = {std::atoi(argv[3]), std::atoi(argv[4])};
    xcb_configure_window(c, cover, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  } else if (action == "resize" && argc == 5) {
    const uint32_t values[] = {static_cast<uint32_t>(std::atoi(argv[3])), static_cast<uint32_t>(std::atoi(argv[4]))};
    xcb_configure_window(c, cover, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  } else if (action == "activate" && argc == 4) {
    toRoot(c, screen, other(), a.active, kPager, XCB_CURRENT_TIME);
  } else if (action == "fullscreen" && argc == 4) {
    toRoot(c, screen, other(), a.state, kAdd, a.fullscreen, 0, kPager);
    toRoot(c, screen, other(), a.active, kPager, XCB_CURRENT_TIME);
  } else if (action == "desktop" && argc == 4) {
    toRoot(c, screen, screen->root, a.current, static_cast<uint32_t>(std::atoi(argv[3])), XCB_CURRENT_TIME);
  } else if (action == "send-to" && argc == 4) {
    toRoot(c, screen, cover, a.desktop, static_cast<uint32_t>(std::atoi(argv[3])), kPager);
  } else if (action == "show-desktop") {
    toRoot(c, screen, screen->root, a.showing, 1);
  } else if (action == "minimise") {
    toRoot(c, screen, cover, a.change, 3);  // IconicState
  } else if (action == "hide") {
    toRoot(c, screen, cover, a.state, kAdd, a.hidden, 0, kPager);
  } else if (action == "below") {
    toRoot(c, screen, cover, a.state, kAdd, a.below, 0, kPager);
  } else if (action == "not-above") {
    toRoot(c, screen, cover, a.state, kRemove, a.above, 0, kPager);
  } else if (action == "unmap") {
    xcb_unmap_window(c, cover);
  } else if (action != "check") {
    std::fprintf(stderr, "cover_probe: unknown action %s\n", action.c_str());
    return 2;
  }
  xcb_flush(c);

  bool changed = action == "check";
  double changedAt = 0;
  while (msSince(sent) < 2000) {
    const bool ok = inPlace(c, screen, cover, place, a, group);
    const double now = msSince(sent);
    if (!changed && !ok) {
      changed = true;
      changedAt = now;
    }
    if (ok && (changed || now > 300)) {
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

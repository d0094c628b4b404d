// A small X client for end-to-end tests, standing in for "another program":
//
//   x11_probe grab KEY      grab KEY (an X keysym name such as F4) on the root window without
//                           modifiers, print "grabbed" or "refused", and keep the grab until
//                           killed; each press of the key prints "press KEY"
//   x11_probe listen TITLE  map a window titled TITLE, take the input focus, print
//                           "ready <window id>" and then "key <keysym name>" for every key press
//                           and "button N" for every press of a mouse button on it
//   x11_probe popup TITLE   the same as a pop-up that the window manager does not manage
//                           (override-redirect, as menus are), mapped above everything
//   x11_probe delete WINDOW send WINDOW the window manager's close message (WM_DELETE_WINDOW)
//   x11_probe wm-sync MS    ask the window manager for a new window's frame extents and wait
//                           up to MS milliseconds for its answer; print "synced" once it came
//                           (the window manager has then handled every event the X server
//                           gave it before the request: clicks it holds in a grab of its own
//                           have been passed on), else "no answer"
//
// Output is line-buffered so a test can read it as it comes.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Named {
  const char* name;
  xcb_keysym_t keysym;
};
constexpr Named kKeys[] = {{"F1", 0xffbe}, {"F2", 0xffbf}, {"F3", 0xffc0}, {"F4", 0xffc1},
                           {"F5", 0xffc2}, {"F6", 0xffc3}, {"a", 0x61},    {"Return", 0xff0d}};

xcb_keysym_t keysymOf(const char* name) {
  for (const Named& k : kKeys)
    if (std::strcmp(k.name, name) == 0) return k.keysym;
  return 0;
}

std::string nameOf(xcb_keysym_t keysym) {
  for (const Named& k : kKeys)
    if (k.keysym == keysym) return k.name;
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%x", keysym);
  return buf;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}

int grab(xcb_connection_t* c, xcb_screen_t* screen, const char* keyName) {
  xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c);
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, keysymOf(keyName));
  if (!codes || !*codes) {
    std::printf("no such key\n");
    return 2;
  }
  const xcb_keycode_t code = codes[0];
  xcb_generic_error_t* error =
      xcb_request_check(c, xcb_grab_key_checked(c, 1, screen->root, 0, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  std::printf("%s\n", error ? "refused" : "grabbed");
  if (error) return 1;
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    if ((e->response_type & 0x7f) == XCB_KEY_PRESS) std::printf("press %s\n", keyName);
    std::free(e);
  }
  return 0;
}

int listen(xcb_connection_t* c, xcb_screen_t* screen, const char* title, bool popup) {
  const xcb_window_t w = xcb_generate_id(c);
  const uint32_t values[] = {
      screen->white_pixel, popup ? 1u : 0u,
      XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_BUTTON_PRESS};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 700, 100, 200, 120, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<uint32_t>(std::strlen(title)), title);
  xcb_map_window(c, w);
  xcb_flush(c);
  xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c);
  bool ready = false;
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    const uint8_t type = e->response_type & 0x7f;
    if (type == XCB_EXPOSE && !ready) {
      xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
      xcb_flush(c);
      std::printf("ready %u\n", w);
      ready = true;
    } else if (type == XCB_BUTTON_PRESS) {
      std::printf("button %u\n", reinterpret_cast<xcb_button_press_event_t*>(e)->detail);
    } else if (type == XCB_KEY_PRESS) {
      auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
      std::printf("key %s\n", nameOf(xcb_key_symbols_get_keysym(syms, k->detail, 0)).c_str());
    }
    std::free(e);
  }
  return 0;
}

int sendDelete(xcb_connection_t* c, const char* windowText) {
  const auto w = static_cast<xcb_window_t>(std::strtoul(windowText, nullptr, 0));
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = w;
  m.type = atom(c, "WM_PROTOCOLS");
  m.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
  m.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
  // A round trip, so the message has reached the server before we exit.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  std::printf("sent\n");
  return 0;
}

int wmSync(xcb_connection_t* c, xcb_screen_t* screen, const char* msText) {
  const xcb_window_t w = xcb_generate_id(c);
  const uint32_t values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_EVENT_MASK, values);
  const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = w;
  m.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&m));
  xcb_flush(c);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(msText));
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      const bool answer = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                          reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == extents;
      std::free(e);
      if (answer) {
        std::printf("synced\n");
        return 0;
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(c)) break;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
  }
  std::printf("no answer\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s grab KEY | listen TITLE | popup TITLE | delete WINDOW | wm-sync MS\n", argv[0]);
    return 2;
  }
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "x11_probe: cannot open the display\n");
    return 2;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  const std::string command = argv[1];
  if (command == "grab") return grab(c, it.data, argv[2]);
  if (command == "listen" || command == "popup") return listen(c, it.data, argv[2], command == "popup");
  if (command == "delete") return sendDelete(c, argv[2]);
  if (command == "wm-sync") return wmSync(c, it.data, argv[2]);
  std::fprintf(stderr, "x11_probe: unknown command %s\n", argv[1]);
  return 2;
}

/*
 * Registers function keys as passive grabs on the root window and turns their key presses into
 * handler calls. grabAll does the work for both register methods: it translates key codes to X
 * keycodes, sends the grabs, and keeps in grabs_ those of fully granted keys. Presses arrive on
 * Qt's connection, where nativeEventFilter looks them up in grabs_ and passes the matching id to
 * the handler. The Num Lock mask is shared by both sides: it widens the grabs and is stripped
 * again when a press is compared.
 */
#include "platform/x11/x11_global_hotkeys.h"

#include "platform/qt/hotkeys_log.h"
#include "platform/x11/qt_xcb.h"

#include <QCoreApplication>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace qelvo::platform {
namespace {

constexpr int kVkF1 = 112;
constexpr int kVkF24 = 135;

// Modifiers a grab must not depend on: the lock keys' states.
std::vector<std::uint16_t> lockVariants(std::uint16_t numLock) {
  // X matches a passive grab against the exact modifier state, so each lock combination needs its
  // own grab. With Num Lock on mask 16 the result is 0, 2, 16 and 18.
  std::vector<std::uint16_t> v{0, XCB_MOD_MASK_LOCK};
  if (numLock) {
    v.push_back(numLock);
    v.push_back(static_cast<std::uint16_t>(numLock | XCB_MOD_MASK_LOCK));
  }
  return v;
}

}  // namespace

X11GlobalHotkeys::X11GlobalHotkeys() {
  connection_ = qtXcbConnection();
  root_ = defaultRootWindow(connection_);
  // A null connection_ is the one sign of "unusable" that the other methods test.
  if (!root_) connection_ = nullptr;
}

X11GlobalHotkeys::~X11GlobalHotkeys() {
  if (filterInstalled_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
  // The grabs are given back only while Qt still has this same connection; otherwise the stored
  // pointer may refer to a closed one.
  if (connection_ && qtXcbConnection() == connection_) {
    for (const Grab& g : grabs_) ungrab(g.keycode, g.mask);
    xcb_flush(connection_);
  }
}

std::uint32_t X11GlobalHotkeys::keysymOf(int keyCode) {
  // The F-key keysyms are consecutive, so 112 gives XK_F1 and 123 gives XK_F12.
  if (keyCode >= kVkF1 && keyCode <= kVkF24) return XK_F1 + static_cast<std::uint32_t>(keyCode - kVkF1);
  return 0;
}

int X11GlobalHotkeys::modifierMaskOf(int modifiers) {
  // An unknown bit refuses the whole set; dropping it would grab a different combination.
  // Modifiers 5, Ctrl and Alt, give 4 | 8 = 12.
  if (modifiers & ~7) return -1;
  int mask = 0;
  if (modifiers & 1) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & 2) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & 4) mask |= XCB_MOD_MASK_1;
  return mask;
}

std::uint16_t X11GlobalHotkeys::numLockMask() {
  if (numLockKnown_) return numLock_;
  // Set before the queries, so a failed lookup is not repeated and the mask stays 0.
  numLockKnown_ = true;
  std::unique_ptr<xcb_key_symbols_t, void (*)(xcb_key_symbols_t*)> syms(xcb_key_symbols_alloc(connection_),
                                                                        &xcb_key_symbols_free);
  if (!syms) return numLock_;
  std::unique_ptr<xcb_keycode_t, void (*)(void*)> numKeys(xcb_key_symbols_get_keycode(syms.get(), XK_Num_Lock),
                                                          &std::free);
  std::unique_ptr<xcb_get_modifier_mapping_reply_t, void (*)(void*)> map(
      xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr), &std::free);
  if (!numKeys || !map) return numLock_;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
  const int perModifier = map->keycodes_per_modifier;
  // The reply is a table of eight rows, one per modifier, with perModifier keycodes in each. A Num
  // Lock keycode found in row 4 gives 1 << 4 = 16, which is Mod2.
  for (int mod = 0; mod < 8; ++mod)
    for (int k = 0; k < perModifier; ++k)
      for (const xcb_keycode_t* n = numKeys.get(); *n != XCB_NO_SYMBOL; ++n)
        if (codes[mod * perModifier + k] == *n) numLock_ = static_cast<std::uint16_t>(1u << mod);
  return numLock_;
}

void X11GlobalHotkeys::ungrab(std::uint8_t keycode, std::uint16_t mask) {
  xcb_ungrab_key(connection_, keycode, root_, mask);
}

bool X11GlobalHotkeys::registerKey(int id, int keyCode, int modifiers) {
  return grabAll({{id, keyCode, modifiers, {}, {}}}).front();
}

void X11GlobalHotkeys::registerKeys(const std::vector<HotkeyRequest>& keys, Registered registered) {
  const std::vector<bool> result = grabAll(keys);
  // The callback runs before this method returns, with results in the order of the keys.
  if (registered) registered(result);
}

// Every grab of every key is sent first and the server's answers are read after: one round
// trip for the whole set, however many keys, keycodes and lock-key states.
std::vector<bool> X11GlobalHotkeys::grabAll(const std::vector<HotkeyRequest>& keys) {
  // asked marks keys whose grabs were sent, so the last log loop can tell a server refusal from a
  // key turned down earlier.
  std::vector<bool> ok(keys.size(), false), asked(keys.size(), false);
  if (keys.empty()) return ok;
  std::unique_ptr<xcb_key_symbols_t, void (*)(xcb_key_symbols_t*)> syms(
      connection_ ? xcb_key_symbols_alloc(connection_) : nullptr, &xcb_key_symbols_free);
  struct Sent {
    std::size_t key;
    Grab grab;
    xcb_void_cookie_t cookie;
    bool made = false;
  };
  std::vector<Sent> sent;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const HotkeyRequest& key = keys[i];
    const std::uint32_t keysym = keysymOf(key.keyCode);
    const int mask = modifierMaskOf(key.modifiers);
    if (!connection_ || !keysym || mask < 0) {
      qCInfo(lcHotkeys, "key %d (modifiers %d) not registered: %s", key.keyCode, key.modifiers,
             !connection_ ? "no X11 connection" : "no such key or modifier");
      continue;
    }
    if (!syms) continue;
    std::unique_ptr<xcb_keycode_t, void (*)(void*)> keycodes(xcb_key_symbols_get_keycode(syms.get(), keysym),
                                                             &std::free);
    if (!keycodes || *keycodes.get() == XCB_NO_SYMBOL) {
      qCInfo(lcHotkeys, "F%d not registered: the keyboard has no key for it", key.keyCode - kVkF1 + 1);
      continue;
    }
    // Every keycode that produces the key, each with every lock-key state.
    ok[i] = asked[i] = true;
    for (const xcb_keycode_t* k = keycodes.get(); *k != XCB_NO_SYMBOL; ++k) {
      for (std::uint16_t lock : lockVariants(numLockMask())) {
        const auto m = static_cast<std::uint16_t>(mask | lock);
        // The checked form ties an error to its cookie, so it can be read below and does not turn
        // up in Qt's event loop.
        sent.push_back({i,
                        {key.id, *k, m},
                        xcb_grab_key_checked(connection_, 1, root_, m, *k, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
      }
    }
  }
  for (Sent& s : sent) {
    // BadAccess: another client holds this combination.
    if (xcb_generic_error_t* error = xcb_request_check(connection_, s.cookie)) {
      std::free(error);
      ok[s.key] = false;
    } else {
      s.made = true;
    }
  }
  // All or nothing per key: what was grabbed of a key partly held elsewhere goes back.
  bool undone = false;
  // This needs its own pass, since a key's last answer can still fail it. If one of four lock
  // variants is refused, the other three are ungrabbed here.
  for (const Sent& s : sent) {
    if (!s.made) continue;
    if (ok[s.key]) {
      grabs_.push_back(s.grab);
    } else {
      ungrab(s.grab.keycode, s.grab.mask);
      undone = true;
    }
  }
  if (undone) xcb_flush(connection_);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (asked[i] && !ok[i])
      qCInfo(lcHotkeys, "F%d (modifiers %d) not registered: another program holds it", keys[i].keyCode - kVkF1 + 1,
             keys[i].modifiers);
  }
  // The filter goes in with the first successful grab and only once, however many batches follow.
  if (!grabs_.empty() && !filterInstalled_) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    filterInstalled_ = true;
  }
  return ok;
}

void X11GlobalHotkeys::setHandler(Handler handler) { handler_ = std::move(handler); }

bool X11GlobalHotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks events sent by another client, so it is masked off before the type is
  // compared.
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
  // A registered key comes through the root's grab, or, while one of the program's windows
  // holds the whole keyboard (the idle lock's cover), to that window: it is the hotkey either way.
  const auto* press = static_cast<const xcb_key_press_event_t*>(message);
  const auto relevant = static_cast<std::uint16_t>(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                                   XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5);
  // Caps Lock and the mouse button bits are not in relevant, and Num Lock is removed. Ctrl with
  // Num Lock on, 4 | 16 = 20, becomes 4, and so do the stored masks 4, 6, 20 and 22. Other
  // modifiers, such as Mod4, stay and prevent a match.
  const auto state = static_cast<std::uint16_t>(press->state & relevant & ~numLock_);
  for (const Grab& g : grabs_) {
    if (g.keycode == press->detail && (g.mask & relevant & ~numLock_) == state) {
      if (handler_) handler_(g.id);
      // True ends the event here, so Qt does not also deliver it as an ordinary key press.
      return true;
    }
  }
  return false;
}

}  // namespace qelvo::platform

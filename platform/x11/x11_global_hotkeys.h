#pragma once
// Global hotkeys on X11: passive key grabs on the root window, made and read through the
// X connection that Qt's xcb platform already has open.

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <vector>

#include "platform/global_hotkeys.h"

struct xcb_connection_t;

namespace qelvo::platform {

class X11GlobalHotkeys : public GlobalHotkeys, private QAbstractNativeEventFilter {
 public:
  // Must be made after the QGuiApplication; without an X connection every registration fails.
  X11GlobalHotkeys();
  ~X11GlobalHotkeys() override;
  X11GlobalHotkeys(const X11GlobalHotkeys&) = delete;
  X11GlobalHotkeys& operator=(const X11GlobalHotkeys&) = delete;

  bool registerKey(int id, int keyCode, int modifiers) override;
  void registerKeys(const std::vector<HotkeyRequest>& keys, Registered registered) override;
  void setHandler(Handler handler) override;

  // The X keysym for a board key code (F1 … F24 are 112 … 135), or 0 for codes not mapped.
  static std::uint32_t keysymOf(int keyCode);
  // The X modifier mask for board modifiers (1 Ctrl, 2 Shift, 4 Alt); -1 for unknown bits.
  static int modifierMaskOf(int modifiers);

 private:
  struct Grab {
    int id;
    std::uint8_t keycode;
    std::uint16_t mask;
  };
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  std::uint16_t numLockMask();
  // Grabs each key (all or nothing per key); whether each is registered now.
  std::vector<bool> grabAll(const std::vector<HotkeyRequest>& keys);
  void ungrab(std::uint8_t keycode, std::uint16_t mask);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::uint16_t numLock_ = 0;
  bool numLockKnown_ = false;
  bool filterInstalled_ = false;
  std::vector<Grab> grabs_;
  Handler handler_;
};

}  // namespace qelvo::platform

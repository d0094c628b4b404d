/*
 * Turns system-wide key registrations into handler calls. A window class registered once serves a
 * message-only window per object, and that window's user data points back at the object so the
 * static procedure can find its handler. If the class or the window cannot be made, window_ stays
 * null and registerKey() returns false.
 */
#include "platform/win32/win32_global_hotkeys.h"

#include <windows.h>

#include <algorithm>

namespace qelvo::platform {
namespace {

constexpr wchar_t kClassName[] = L"QelvoHotkeyReceiver";

}  // namespace

struct HotkeyReceiver {
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_HOTKEY) {
      // The user data is zero until the constructor stores the object and again once the
      // destructor clears it; a hotkey message in either gap is dropped.
      auto* self = reinterpret_cast<Win32GlobalHotkeys*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
      if (self && self->handler_) self->handler_(static_cast<int>(w));
      return 0;
    }
    return ::DefWindowProcW(window, message, w, l);
  }
};

namespace {

ATOM receiverClass() {
  // The static keeps the first result, so a failed registration (0) is not tried again for later
  // objects.
  static const ATOM atom = [] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = &HotkeyReceiver::procedure;
    c.hInstance = ::GetModuleHandleW(nullptr);
    c.lpszClassName = kClassName;
    return ::RegisterClassExW(&c);
  }();
  return atom;
}

}  // namespace

Win32GlobalHotkeys::Win32GlobalHotkeys() {
  const ATOM atom = receiverClass();
  if (atom == 0) return;
  HWND window =
      ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!window) return;
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  window_ = window;
}

Win32GlobalHotkeys::~Win32GlobalHotkeys() {
  if (!window_) return;
  HWND window = static_cast<HWND>(window_);
  // UnregisterHotKey and DestroyWindow work only on the thread that registered the key and made
  // the window, so the object must be destroyed there.
  for (const int id : registered_) ::UnregisterHotKey(window, id);
  ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  ::DestroyWindow(window);
}

unsigned Win32GlobalHotkeys::systemModifiers(int modifiers) {
  unsigned flags = 0;
  // For example, 5 (bits 1 and 4) gives MOD_CONTROL | MOD_ALT; higher bits are ignored.
  if (modifiers & 1) flags |= MOD_CONTROL;
  if (modifiers & 2) flags |= MOD_SHIFT;
  if (modifiers & 4) flags |= MOD_ALT;
  return flags;
}

// RegisterHotKey refuses a window made by another thread and a combination that is already taken;
// both come back as false.
bool Win32GlobalHotkeys::registerKey(int id, int keyCode, int modifiers) {
  if (!window_) return false;
  // Repeats are wanted: a held key fires again at the keyboard's rate.
  if (!::RegisterHotKey(static_cast<HWND>(window_), id, systemModifiers(modifiers), static_cast<UINT>(keyCode)))
    return false;
  if (std::find(registered_.begin(), registered_.end(), id) == registered_.end()) registered_.push_back(id);
  return true;
}

void Win32GlobalHotkeys::setHandler(Handler handler) { handler_ = std::move(handler); }

}  // namespace qelvo::platform

/*
 * Brings a window to the foreground with focus and pointer capture, then watches native messages
 * for signs that these were lost. The filter goes in with the first successful hold() and stays
 * until destruction; in between, held_ decides whether it reports anything, and release() clears
 * it.
 */
#include "platform/win32/win32_input_grab.h"

#include <QCoreApplication>

#include <windows.h>

namespace qelvo::platform {

Win32InputGrab::~Win32InputGrab() {
  release();
  if (filterInstalled_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool Win32InputGrab::hold(std::uintptr_t window) {
  HWND hwnd = reinterpret_cast<HWND>(window);
  if (!::IsWindow(hwnd) || !::IsWindowVisible(hwnd) || ::IsIconic(hwnd)) return false;
  if (::GetForegroundWindow() != hwnd) ::SetForegroundWindow(hwnd);
  if (::GetForegroundWindow() != hwnd) return false;  // the system refused the switch
  if (::GetFocus() != hwnd) ::SetFocus(hwnd);
  if (::GetCapture() != hwnd) ::SetCapture(hwnd);
  held_ = window;
  if (!filterInstalled_ && QCoreApplication::instance()) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    filterInstalled_ = true;
  }
  return true;
}

void Win32InputGrab::release() {
  // ReleaseCapture drops the capture of whichever window of this thread has it, so it is called
  // only while the held window still does.
  if (held_ && ::GetCapture() == reinterpret_cast<HWND>(held_)) ::ReleaseCapture();
  held_ = 0;
}

void Win32InputGrab::setLostHandler(std::function<void()> handler) { lost_ = std::move(handler); }

bool Win32InputGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "windows_generic_MSG" || !held_ || !lost_) return false;
  const MSG* msg = static_cast<const MSG*>(message);
  // A switch to another program counts whichever window hears of it; focus and capture messages
  // count only for the held window.
  const bool away = (msg->message == WM_ACTIVATEAPP && msg->wParam == FALSE) ||
                    (msg->hwnd == reinterpret_cast<HWND>(held_) &&
                     (msg->message == WM_KILLFOCUS || msg->message == WM_CAPTURECHANGED));
  if (away) lost_();
  return false;
}

}  // namespace qelvo::platform

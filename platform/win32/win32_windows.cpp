/*
 * Reads, sets and watches the always-on-top state of windows, and tells whether another window
 * covers one. Each class becomes a native event filter when it first gets a non-empty handler and
 * an application object exists, and leaves on destruction. The filters only listen: they pass
 * messages on and report that something may have changed, so a handler has to ask isAbove() or
 * isOnTop() for the state itself.
 */
#include "platform/win32/win32_windows.h"

#include <QCoreApplication>

#include <windows.h>

namespace qelvo::platform {
namespace {

HWND hwnd(std::uintptr_t window) { return reinterpret_cast<HWND>(window); }

const MSG* windowsMessage(const QByteArray& eventType, void* message) {
  return eventType == "windows_generic_MSG" ? static_cast<const MSG*>(message) : nullptr;
}

// Without an application object `installed` stays false, so setting a handler later tries again.
bool installFilter(QAbstractNativeEventFilter* filter, bool& installed) {
  if (installed) return true;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    app->installNativeEventFilter(filter);
    installed = true;
  }
  return installed;
}

// The root of a child window is its top-level parent, so child controls fail this test.
bool isTopLevel(HWND window) { return window && ::GetAncestor(window, GA_ROOT) == window; }

}  // namespace

Win32WindowManager::~Win32WindowManager() {
  if (filterInstalled_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void Win32WindowManager::askForToolWindow(WindowId) {}

std::optional<bool> Win32WindowManager::isAbove(WindowId window) {
  // A window that is gone gives an empty result rather than "not above".
  if (!::IsWindow(hwnd(window))) return std::nullopt;
  return (::GetWindowLongPtrW(hwnd(window), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void Win32WindowManager::setAbove(WindowId window, bool above) {
  ::SetWindowPos(hwnd(window), above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void Win32WindowManager::setStateHandler(std::function<void(WindowId window)> changed) {
  changed_ = std::move(changed);
  if (changed_) installFilter(this, filterInstalled_);
}

bool Win32WindowManager::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  const MSG* msg = windowsMessage(eventType, message);
  if (!msg || !changed_ || !isTopLevel(msg->hwnd)) return false;
  // For WM_STYLECHANGED wParam tells which style changed. GWL_EXSTYLE is negative and needs the
  // cast to compare with the unsigned wParam.
  const bool exStyle = msg->message == WM_STYLECHANGED && msg->wParam == static_cast<WPARAM>(GWL_EXSTYLE);
  if (exStyle || msg->message == WM_WINDOWPOSCHANGED) changed_(reinterpret_cast<WindowId>(msg->hwnd));
  return false;
}

Win32WindowStacking::~Win32WindowStacking() {
  if (filterInstalled_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool Win32WindowStacking::isOnTop(std::uintptr_t window) {
  HWND self = hwnd(window);
  RECT mine{};
  // A window that is gone or has no readable rectangle counts as on top.
  if (!::IsWindow(self) || !::GetWindowRect(self, &mine)) return true;
  // GW_HWNDPREV steps to the next window higher in the z-order, whichever program owns it, until
  // none is left.
  for (HWND above = ::GetWindow(self, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV)) {
    RECT theirs{}, overlap{};
    if (!::IsWindowVisible(above) || ::IsIconic(above) || !::GetWindowRect(above, &theirs)) continue;
    // Rectangles that merely touch do not overlap: one spanning x 0 to 100 is not covered by one
    // spanning 100 to 200.
    if (::IntersectRect(&overlap, &mine, &theirs)) return false;
  }
  return true;
}

void Win32WindowStacking::raiseToTop(std::uintptr_t window) {
  ::SetWindowPos(hwnd(window), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32WindowStacking::setChangeHandler(std::function<void()> handler) {
  changed_ = std::move(handler);
  if (changed_) installFilter(this, filterInstalled_);
}

bool Win32WindowStacking::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  const MSG* msg = windowsMessage(eventType, message);
  if (!msg || !changed_) return false;
  // Position changes of child windows do not alter the order of top-level ones and are left out.
  // WM_ACTIVATEAPP covers switches between programs, since the other program's own window messages
  // do not reach this filter.
  if ((msg->message == WM_WINDOWPOSCHANGED && isTopLevel(msg->hwnd)) || msg->message == WM_ACTIVATEAPP) changed_();
  return false;
}

}  // namespace qelvo::platform

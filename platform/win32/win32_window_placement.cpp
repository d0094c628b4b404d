/*
 * Takes away a window's taskbar button by changing its extended style, and leaves a window that
 * already has the right bits untouched so that it does not flicker.
 */
#include "platform/win32/win32_window_placement.h"

#include <QWidget>

#include <windows.h>

namespace qelvo::platform {

void Win32WindowPlacement::keepOffTaskbar(QWidget& widget) {
  // winId() creates the native window if there is none yet, so this also works before the first
  // show.
  HWND window = reinterpret_cast<HWND>(widget.winId());
  if (!::IsWindow(window)) return;
  const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  if ((style & WS_EX_TOOLWINDOW) != 0 && (style & WS_EX_APPWINDOW) == 0) return;
  const bool shown = ::IsWindowVisible(window);
  if (shown) ::ShowWindow(window, SW_HIDE);
  ::SetWindowLongPtrW(window, GWL_EXSTYLE, (style | WS_EX_TOOLWINDOW) & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW));
  // SW_SHOWNA shows the window without activating it.
  if (shown) ::ShowWindow(window, SW_SHOWNA);
}

}  // namespace qelvo::platform

/*
 * Places a window so that its outer size, frame included, matches the requested one and sits
 * centred on its screen. The frame's size is known only after the window manager has mapped the
 * window, so showing it centres by the requested size first, then polls for the frame margins,
 * shrinks the client area by them and centres again. The polling runs on timers in the event loop,
 * and the caller's placed callback comes at its end.
 */
#include "platform/qt/qt_window_placement.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qelvo::platform {
namespace {

constexpr int kFrameProbeMs = 25;
// 120 attempts of 25 ms make 3000 ms.
constexpr int kFrameProbeAttempts = 120;  // about three seconds

bool frameless(const QWidget& window) { return window.windowFlags().testFlag(Qt::FramelessWindowHint); }

WindowPlacement::Point centredOnScreen(const QWidget& window, WindowPlacement::Size outer) {
  const QScreen* where = window.screen();
  // Without a screen the window stays where it is.
  if (!where) return {window.x(), window.y()};
  const QRect area = where->availableGeometry();
  const QRect frame = window.frameGeometry();
  // A frame larger than the client area is real and gives the true size; until then the requested
  // outer size is used. On an available area of 1920 × 1040 at 0,0, an outer size of 800 × 600
  // lands at 560,220.
  const QSize size = frame.width() > window.width() || frame.height() > window.height()
                         ? frame.size()
                         : QSize(outer.width, outer.height);
  return {area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2};
}

void moveCentred(QWidget& window, WindowPlacement::Size outer) {
  const WindowPlacement::Point at = centredOnScreen(window, outer);
  window.move(at.x, at.y);
}

// The window manager puts its frame around the client area after mapping; ask until it
// reports the frame's extents.
void fitFrame(QPointer<QWidget> window, WindowPlacement::Size outer, int attemptsLeft,
              const std::function<void()>& placed) {
  // A window destroyed between attempts ends the polling, and placed is not called.
  if (!window) return;
  const QWindow* handle = window->windowHandle();
  const QMargins margins = handle ? handle->frameMargins() : QMargins();
  if (!frameless(*window) && !margins.isNull()) {
    // An outer size of 800 × 600 with margins of 4 left, right and bottom and 30 on top leaves a
    // client area of 792 × 566. Margins larger than the outer size give an invalid size, which is
    // not applied.
    const QSize client(outer.width - margins.left() - margins.right(), outer.height - margins.top() - margins.bottom());
    if (client.isValid() && client != window->size()) window->setFixedSize(client);
    moveCentred(*window, outer);
  } else if (!frameless(*window) && attemptsLeft > 0 && window->isVisible()) {
    QTimer::singleShot(kFrameProbeMs, window,
                       [window, outer, attemptsLeft, placed] { fitFrame(window, outer, attemptsLeft - 1, placed); });
    return;
  }
  // Reached once the frame is fitted, and also when the window is frameless, hidden or out of
  // attempts, so placed does not prove that a frame was found.
  if (placed) placed();
}

}  // namespace

WindowPlacement::Point QtWindowPlacement::centredPosition(const QWidget& window, Size outer) const {
  return centredOnScreen(window, outer);
}

void QtWindowPlacement::centre(QWidget& window, Size outer) { moveCentred(window, outer); }

// For a frameless window placed runs before this returns; otherwise it usually comes later, from a
// timer.
void QtWindowPlacement::showCentred(QWidget& window, Size outer, std::function<void()> placed) {
  centre(window, outer);
  window.show();
  fitFrame(&window, outer, kFrameProbeAttempts, placed);
}

void QtWindowPlacement::keepOffTaskbar(QWidget&) {}

// Window flags change in place on a shown window (QWidget::setWindowFlags would hide and
// re-create it): the widget records them, its window hands them to the window system.
void QtWindowPlacement::setAlwaysOnTop(QWidget& window, bool on) {
  Qt::WindowFlags flags = window.windowFlags();
  if (flags.testFlag(Qt::WindowStaysOnTopHint) == on) return;
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  if (QWindow* handle = window.windowHandle()) {
    window.overrideWindowFlags(flags);
    handle->setFlags(flags);
  } else {
    // Without a window handle there is no native window to preserve, so the ordinary setter will
    // do.
    window.setWindowFlags(flags);
  }
}

}  // namespace qelvo::platform

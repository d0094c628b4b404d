/*
 * Shows a window at a guessed centre, then polls on a timer until the frame's extents are known,
 * fixes the client size from them and centres again. If the attempts run out or the window is
 * hidden first, it keeps the size it had.
 */
#include "ui/outer_size.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qelvo::ui {
namespace {

constexpr int kFrameProbeMs = 25;
constexpr int kFrameProbeAttempts = 120;  // about three seconds

// The window manager puts its frame around the client area after mapping; ask until it
// reports the frame's extents.
void fitFrame(QPointer<QWidget> window, QSize outer, int attemptsLeft) {
  if (!window) return;
  const QWindow* handle = window->windowHandle();
  const QMargins margins = handle ? handle->frameMargins() : QMargins();
  if (!margins.isNull()) {
    // For an outer size of 508 by 340 and margins of 1 left, right and bottom and 20 on top, the
    // client becomes 506 by 319.
    const QSize client(outer.width() - margins.left() - margins.right(),
                       outer.height() - margins.top() - margins.bottom());
    if (client.isValid() && client != window->size()) window->setFixedSize(client);
    centreOnScreen(window, outer);
    return;
  }
  if (attemptsLeft > 0 && window->isVisible()) {
    QTimer::singleShot(kFrameProbeMs, window, [window, outer, attemptsLeft] { fitFrame(window, outer, attemptsLeft - 1); });
  }
}

}  // namespace

void centreOnScreen(QWidget* window, QSize outer) {
  const QScreen* where = window->screen();
  if (!where) return;
  const QRect area = where->availableGeometry();
  const QRect frame = window->frameGeometry();
  // Without a known frame, frameGeometry() equals the client geometry, so `outer` stands in for
  // it.
  const QSize size = frame.width() > window->width() || frame.height() > window->height() ? frame.size() : outer;
  window->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

void showCentredWithOuterSize(QWidget* window, QSize outer) {
  centreOnScreen(window, outer);
  window->show();
  fitFrame(window, outer, kFrameProbeAttempts);
}

}  // namespace qelvo::ui

/*
 * Fills whatever part is exposed with the lock's background colour and ignores close events, so a
 * close request leaves the cover standing.
 */
#include "ui/screen_cover.h"

#include <QCloseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "ui/cursors.h"
#include "ui/idle_lock_layout.h"

namespace qelvo::ui {

ScreenCover::ScreenCover()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("挂机遮盖"));
  setCursor(cursorFor(CursorKind::NoEntry));
  // paintEvent fills the whole exposed area, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScreenCover::paintEvent(QPaintEvent* event) {
  QPainter(this).fillRect(event->rect(), QColor::fromRgb(static_cast<QRgb>(idle_lock_layout::kBackgroundColour)));
}

void ScreenCover::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace qelvo::ui

/*
 * Draws one pixmap at the widget's top left and turns Qt mouse events into signals carrying widget
 * coordinates and key state; presses and releases of other buttons are accepted but emit nothing.
 */
#include "ui/image_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/transparent_label.h"

namespace qelvo::ui {
namespace {

MouseArgs argsFor(const QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  return {pos.x(), pos.y(), keyState(event->modifiers())};
}

}  // namespace

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
  // Without tracking, Qt delivers moves only while a button is held; mouseMoved has to fire for
  // plain hovering too.
  setMouseTracking(true);
}

void ImageButton::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void ImageButton::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit leftPressed(argsFor(event));
  event->accept();
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved(argsFor(event));
  event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit leftReleased(argsFor(event));
  event->accept();
}

}  // namespace qelvo::ui

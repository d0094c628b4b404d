#include "ui/transparent_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace qelvo::ui {

int keyState(Qt::KeyboardModifiers modifiers) {
  int keys = 0;
  if (modifiers & Qt::ControlModifier) keys |= 1;
  if (modifiers & Qt::ShiftModifier) keys |= 2;
  if (modifiers & Qt::AltModifier) keys |= 4;
  return keys;
}

TransparentLabel::TransparentLabel(QWidget* parent) : QWidget(parent) {
  // No background of its own: whatever lies behind shows through.
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground, false);
}

void TransparentLabel::setLayoutRect(const QRect& rect) {
  layoutRect_ = rect;
  relayout();
}

void TransparentLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  relayout();
  // The widget is not opaque, so the repaint starts with what lies behind it.
  update();
}

void TransparentLabel::setTextColour(const QColor& colour) {
  colour_ = colour;
  update();
}

void TransparentLabel::setTextFont(const QFont& font) {
  setFont(font);
  relayout();
  update();
}

void TransparentLabel::setHitCursor(const QCursor& cursor) {
  hitCursor_ = cursor;
  setCursor(cursor);
}

bool TransparentLabel::hits(const QPoint& pos) const { return textArea_.contains(pos); }

void TransparentLabel::relayout() {
  const QFontMetrics metrics(font());
  const int textWidth = text_.isEmpty() ? 0 : metrics.horizontalAdvance(text_) + 1;
  const int extraRight = std::max(0, textWidth - layoutRect_.width());
  const int pad = std::max(0, (metrics.height() - layoutRect_.height() + 1) / 2);
  textArea_ = QRect(0, pad, layoutRect_.width(), layoutRect_.height());
  setGeometry(layoutRect_.adjusted(0, -pad, extraRight, pad));
  // Beyond the laid-out rectangle the parent's cursor shows; follow the pointer to switch.
  setMouseTracking(extraRight > 0 || pad > 0);
}

void TransparentLabel::paintEvent(QPaintEvent*) {
  if (text_.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(colour_);
  painter.setFont(font());
  const QRect line(textArea_.left(), textArea_.top(), width(), textArea_.height());
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text_);
}

MouseArgs TransparentLabel::argsFor(const QMouseEvent* event) const {
  const QPoint pos = event->position().toPoint() - textArea_.topLeft();
  return {pos.x(), pos.y(), keyState(event->modifiers())};
}

void TransparentLabel::mousePressEvent(QMouseEvent* event) {
  if (!hits(event->position().toPoint())) {
    event->ignore();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    pressedInside_ = true;
    emit leftPressed(argsFor(event));
  }
  event->accept();
}

void TransparentLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->setAccepted(hits(event->position().toPoint()));
    return;
  }
  const bool wasPressed = pressedInside_;
  pressedInside_ = false;
  if (!wasPressed) {
    event->ignore();
    return;
  }
  event->accept();
  if (hits(event->position().toPoint())) emit leftReleased(argsFor(event));
}

void TransparentLabel::mouseMoveEvent(QMouseEvent* event) {
  if (hasMouseTracking()) {
    if (hits(event->position().toPoint())) {
      setCursor(hitCursor_);
    } else {
      unsetCursor();
    }
  }
  event->ignore();
}

void TransparentLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) relayout();
  QWidget::changeEvent(event);
}

}  // namespace qelvo::ui

#include "ui/transparent_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/fonts.h"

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

void TransparentLabel::setFixedCells(bool on) {
  fixedCells_ = on;
  relayout();
  update();
}

int TransparentLabel::textWidth() const {
  if (text_.isEmpty()) return 0;
  if (!fixedCells_) return QFontMetrics(font()).horizontalAdvance(text_) + 1;
  int width = 0;
  for (char32_t c : text_.toUcs4()) width += songCellWidth(c, font().pixelSize());
  return width;
}

bool TransparentLabel::hits(const QPoint& pos) const { return textArea_.contains(pos); }

void TransparentLabel::relayout() {
  const QFontMetrics metrics(font());
  const int extraRight = std::max(0, textWidth() - layoutRect_.width());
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
  if (fixedCells_) {
    paintInCells(painter, line);
    return;
  }
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text_);
}

// Each character centred in its cell on a common baseline; the underline runs under all cells.
void TransparentLabel::paintInCells(QPainter& painter, const QRect& line) const {
  QFont glyphs = font();
  glyphs.setUnderline(false);
  painter.setFont(glyphs);
  const QFontMetricsF metrics(glyphs);
  const qreal baseline = line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent();
  qreal x = line.left();
  for (char32_t c : text_.toUcs4()) {
    if (c < 0x20) c = U' ';  // one line: breaks and tabs are blanks
    const QString glyph = QString::fromUcs4(&c, 1);
    const int cell = songCellWidth(c, glyphs.pixelSize());
    const qreal advance = metrics.horizontalAdvance(glyph);
    if (c >= 0x2500 && c <= 0x257f && advance > 0) {
      // Box-drawing strokes run to the cell's edges, so frames close up with their dashes.
      painter.save();
      painter.translate(x, baseline);
      painter.scale(cell / advance, 1.0);
      painter.drawText(QPointF(0, 0), glyph);
      painter.restore();
    } else {
      painter.drawText(QPointF(x + (cell - advance) / 2, baseline), glyph);
    }
    x += cell;
  }
  if (font().underline()) {
    const qreal y = std::round(baseline + metrics.underlinePos());
    const qreal thickness = std::max<qreal>(1, std::round(metrics.lineWidth()));
    painter.fillRect(QRectF(line.left(), y, x - line.left(), thickness), colour_);
  }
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

#include "ui/transparent_label.h"

#include <QApplication>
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

// Draws a label's text where it runs past the label's rectangle. It lies just above its label
// in the parent's stack and never takes the mouse, so the controls under the overflow keep
// their clicks and their cursors.
class LabelOverflow : public QWidget {
 public:
  explicit LabelOverflow(TransparentLabel* label) : QWidget(label->parentWidget()), label_(label) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    // Take the label's place in the stack, with the label right under it.
    stackUnder(label);
    label->stackUnder(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!label_) return;
    QPainter painter(this);
    const QRect laidOut = label_->layoutRect();
    label_->paintText(painter, QRect(0, laidOut.top() - y(), width(), laidOut.height()));
  }

 private:
  QPointer<TransparentLabel> label_;
};

namespace {

// Qt hands a release to the widget that got the press. A label fires on any left release over
// it, so a release that belongs to another widget of the same window (the window itself, or
// another label) also goes to the label under the pointer. A control that holds the pointer
// (the volume knob while it is dragged) keeps its release to itself.
class ReleaseRouter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only the first delivery: an ignored release travels on to the parents, a copy at a time.
    if (event->type() != QEvent::MouseButtonRelease || !event->spontaneous() || !watched->isWidgetType()) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || QWidget::mouseGrabber()) return false;
    auto* receiver = static_cast<QWidget*>(watched);
    const QPoint global = mouse->globalPosition().toPoint();
    // Looked up in the window's own widget tree: asking the window system which window lies
    // under the pointer costs two round trips to the X server on every release.
    QWidget* window = receiver->window();
    const QPoint inWindow = window->mapFromGlobal(global);
    if (!window->rect().contains(inWindow)) return false;
    auto* label = qobject_cast<TransparentLabel*>(window->childAt(inWindow));
    if (!label || label == receiver) return false;
    label->releasedOver(label->mapFromGlobal(global), mouse->modifiers());
    return false;
  }
};

void routeReleasesToLabels() {
  static QPointer<ReleaseRouter> router;
  if (router || !qApp) return;
  router = new ReleaseRouter(qApp);
  qApp->installEventFilter(router);
}

MouseArgs argsAt(const QPoint& pos, Qt::KeyboardModifiers modifiers) { return {pos.x(), pos.y(), keyState(modifiers)}; }

}  // namespace

TransparentLabel::TransparentLabel(QWidget* parent) : QWidget(parent) {
  // No background of its own: whatever lies behind shows through.
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground, false);
  routeReleasesToLabels();
}

TransparentLabel::~TransparentLabel() { delete overflow_.data(); }

void TransparentLabel::setLayoutRect(const QRect& rect) {
  layoutRect_ = rect;
  relayout();
}

void TransparentLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  relayout();
}

void TransparentLabel::setTextColour(const QColor& colour) {
  colour_ = colour;
  relayout();
}

void TransparentLabel::setTextFont(const QFont& font) {
  setFont(font);
  relayout();
}

void TransparentLabel::setHitCursor(const QCursor& cursor) { setCursor(cursor); }

void TransparentLabel::setFixedCells(bool on) {
  fixedCells_ = on;
  relayout();
}

void TransparentLabel::setVisible(bool visible) {
  QWidget::setVisible(visible);
  if (overflow_) overflow_->setVisible(visible);
}

int TransparentLabel::textWidth() const {
  if (text_.isEmpty()) return 0;
  if (!fixedCells_) return QFontMetrics(font()).horizontalAdvance(text_) + 1;
  int width = 0;
  for (char32_t c : text_.toUcs4()) width += songCellWidth(c, font().pixelSize());
  return width;
}

QRect TransparentLabel::paintedRect() const {
  if (text_.isEmpty()) return layoutRect_;
  const QFontMetrics metrics(font());
  const int extraRight = std::max(0, textWidth() - layoutRect_.width());
  const int pad = std::max(0, (metrics.height() - layoutRect_.height() + 1) / 2);
  return layoutRect_.adjusted(0, -pad, extraRight, pad);
}

void TransparentLabel::relayout() {
  setGeometry(layoutRect_);
  const QRect painted = paintedRect();
  if (painted != layoutRect_ && parentWidget()) {
    if (!overflow_) overflow_ = new LabelOverflow(this);
    overflow_->setGeometry(painted);
    overflow_->setVisible(isVisibleTo(parentWidget()));
    overflow_->update();
  } else if (overflow_) {
    delete overflow_.data();  // the parent repaints the area it covered
  }
  // The widget is not opaque, so the repaint starts with what lies behind it.
  update();
}

void TransparentLabel::paintEvent(QPaintEvent*) {
  if (text_.isEmpty() || overflow_) return;  // an overflowing text is drawn by its companion
  QPainter painter(this);
  paintText(painter, rect());
}

void TransparentLabel::paintText(QPainter& painter, const QRect& line) const {
  if (text_.isEmpty()) return;
  painter.setPen(colour_);
  painter.setFont(font());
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

void TransparentLabel::releasedOver(const QPoint& pos, Qt::KeyboardModifiers modifiers) {
  if (rect().contains(pos)) emit leftReleased(argsAt(pos, modifiers));
}

void TransparentLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit leftPressed(argsAt(event->position().toPoint(), event->modifiers()));
  event->accept();
}

void TransparentLabel::mouseReleaseEvent(QMouseEvent* event) {
  // The press was on this label; the release fires it only over it.
  if (event->button() == Qt::LeftButton) releasedOver(event->position().toPoint(), event->modifiers());
  event->accept();
}

void TransparentLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) relayout();
  QWidget::changeEvent(event);
}

}  // namespace qelvo::ui

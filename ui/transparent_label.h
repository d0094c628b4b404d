#pragma once
// A clickable text that paints nothing but its text, on one line, left-aligned and vertically
// centred in its rectangle, straight over whatever lies behind it.
//
// Text longer than the rectangle is not cut off: the widget grows to the right (and, for a
// font taller than the rectangle, up and down) until the whole text fits, while the mouse
// only counts inside the laid-out rectangle. Outside it, presses and releases pass on to the
// parent and the parent's cursor shows.

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>

#include "ui/board_handlers.h"

namespace qelvo::ui {

class TransparentLabel : public QWidget {
  Q_OBJECT

 public:
  explicit TransparentLabel(QWidget* parent = nullptr);

  // The laid-out rectangle, in the parent's coordinates.
  void setLayoutRect(const QRect& rect);
  QRect layoutRect() const { return layoutRect_; }

  void setText(const QString& text);  // the old text leaves no trace
  QString text() const { return text_; }
  void setTextColour(const QColor& colour);
  QColor textColour() const { return colour_; }
  void setTextFont(const QFont& font);
  void setHitCursor(const QCursor& cursor);
  // Sets each character in a fixed cell (see songCellWidth) instead of the font's own advance.
  void setFixedCells(bool on);

  // The point, in this widget's coordinates, lies in the laid-out rectangle.
  bool hits(const QPoint& pos) const;

 signals:
  void leftPressed(qelvo::ui::MouseArgs args);
  void leftReleased(qelvo::ui::MouseArgs args);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void relayout();
  int textWidth() const;
  void paintInCells(QPainter& painter, const QRect& line) const;
  MouseArgs argsFor(const QMouseEvent* event) const;

  QRect layoutRect_;
  QRect textArea_;   // layoutRect_ in this widget's coordinates
  QString text_;
  QColor colour_ = Qt::white;
  QCursor hitCursor_;
  bool pressedInside_ = false;
  bool fixedCells_ = false;
};

// Key state of a mouse event: Ctrl 1, Shift 2, Alt 4.
int keyState(Qt::KeyboardModifiers modifiers);

}  // namespace qelvo::ui

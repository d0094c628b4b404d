#pragma once
// A clickable text that paints nothing but its text, on one line, left-aligned and vertically
// centred in its rectangle, straight over whatever lies behind it.
//
// The widget is exactly its laid-out rectangle, so it takes the mouse there and nowhere else.
// Text longer (or a font taller) than the rectangle is not cut off: a companion widget of the
// same parent, stacked just above the label and transparent for the mouse, draws the whole
// text, so what lies under the overflow still gets its clicks and shows its own cursor.
//
// A left-button release over a label fires it wherever the press was (as long as no control
// holds the pointer, as the volume knob does while it is dragged); a press on a label that is
// released elsewhere fires nothing.

#include <QColor>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include "ui/layout_types.h"

namespace qelvo::ui {

class LabelOverflow;

class TransparentLabel : public QWidget {
  Q_OBJECT

 public:
  explicit TransparentLabel(QWidget* parent = nullptr);
  ~TransparentLabel() override;

  // The laid-out rectangle, in the parent's coordinates (the widget's own geometry).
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

  // The rectangle, in the parent's coordinates, that the text covers as drawn: the laid-out
  // rectangle, grown to the right and up and down where the text does not fit in it.
  QRect paintedRect() const;

  void setVisible(bool visible) override;

  // A left-button release at `pos` (this widget's coordinates) whose press went elsewhere.
  void releasedOver(const QPoint& pos, Qt::KeyboardModifiers modifiers);

 signals:
  void leftPressed(qelvo::ui::MouseArgs args);
  void leftReleased(qelvo::ui::MouseArgs args);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class LabelOverflow;

  void relayout();
  int textWidth() const;
  // Draws the text on `line`, a rectangle of the laid-out height in the painter's coordinates.
  void paintText(QPainter& painter, const QRect& line) const;
  void paintInCells(QPainter& painter, const QRect& line) const;

  QRect layoutRect_;
  QString text_;
  QColor colour_ = Qt::white;
  bool fixedCells_ = false;
  QPointer<LabelOverflow> overflow_;  // only while the text does not fit
};

// Key state of a mouse event: Ctrl 1, Shift 2, Alt 4.
int keyState(Qt::KeyboardModifiers modifiers);

}  // namespace qelvo::ui

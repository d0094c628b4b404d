#pragma once
// A control that draws its picture and nothing else (transparent pixels show what lies behind)
// and reports the mouse: left press, every move, left release.

#include <QPixmap>
#include <QWidget>

#include "ui/layout_types.h"

namespace qelvo::ui {

class ImageButton : public QWidget {
  Q_OBJECT

 public:
  explicit ImageButton(QWidget* parent = nullptr);
  void setPicture(const QPixmap& picture);
  const QPixmap& picture() const { return picture_; }

 signals:
  void leftPressed(qelvo::ui::MouseArgs args);
  void mouseMoved(qelvo::ui::MouseArgs args);
  void leftReleased(qelvo::ui::MouseArgs args);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace qelvo::ui

#pragma once
// A window's background by the background rule: the picture at natural size, or shrunk to fit
// the client area keeping its aspect ratio, centred; what it leaves uncovered in the window's
// background colour. The window keeps only the scaled copy.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>

class QPainter;

namespace qelvo::ui {

class WindowBackground {
 public:
  // `picture` is asked for the picture each time the client area changes size.
  WindowBackground(std::function<QImage()> picture, std::uint32_t colour);
  // A picture of known size, which `scaledPicture` gives at the size it is drawn at (without
  // decoding it at full size where it has it ready), asked only when that size changes.
  WindowBackground(QSize pictureSize, std::function<QImage(QSize)> scaledPicture, std::uint32_t colour);

  // Scales the picture for a client area of that size.
  void resize(QSize client);
  // Fills `exposed` and draws the picture where it goes in a client area of that size.
  void paint(QPainter& painter, const QRect& exposed, QSize client) const;

 private:
  std::function<QImage()> picture_;
  std::function<QImage(QSize)> scaledPicture_;
  QColor colour_;
  QSize pictureSize_;  // before scaling
  QPixmap scaled_;
};

}  // namespace qelvo::ui

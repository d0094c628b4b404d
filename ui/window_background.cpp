/*
 * Keeps one pixmap scaled for the current client area and paints it over the background colour.
 * resize must run before paint and with the same client size: paint works out the position afresh
 * but draws whatever pixmap resize left.
 */
#include "ui/window_background.h"

#include <QPainter>

#include <utility>

#include "ui/area_scale.h"
#include "ui/background_rule.h"

namespace qelvo::ui {

WindowBackground::WindowBackground(std::function<QImage()> picture, std::uint32_t colour)
    : picture_(std::move(picture)), colour_(QColor::fromRgb(static_cast<QRgb>(colour))) {}

WindowBackground::WindowBackground(QSize pictureSize, std::function<QImage(QSize)> scaledPicture, std::uint32_t colour)
    : scaledPicture_(std::move(scaledPicture)),
      colour_(QColor::fromRgb(static_cast<QRgb>(colour))),
      pictureSize_(pictureSize) {}

void WindowBackground::resize(QSize client) {
  if (scaledPicture_) {
    const Rect target = backgroundRect(pictureSize_.width(), pictureSize_.height(), client.width(), client.height());
    const QSize drawn(target.width, target.height);
    // An empty target drops the old pixmap so that paint shows colour only. An unchanged drawn
    // size, as when a picture at natural size just gains room around it, keeps the pixmap.
    if (drawn.isEmpty())
      scaled_ = QPixmap();
    else if (scaled_.size() != drawn)
      scaled_ = QPixmap::fromImage(scaledPicture_(drawn));
    return;
  }
  const QImage picture = picture_ ? picture_() : QImage();
  // Remembered because paint needs the natural size after the full picture is gone.
  pictureSize_ = picture.size();
  const Rect target = backgroundRect(picture.width(), picture.height(), client.width(), client.height());
  scaled_ = target.width > 0 && target.height > 0 ? QPixmap::fromImage(areaScaled(picture, target.width, target.height))
                                                  : QPixmap();
}

void WindowBackground::paint(QPainter& painter, const QRect& exposed, QSize client) const {
  painter.fillRect(exposed, colour_);
  const Rect target = backgroundRect(pictureSize_.width(), pictureSize_.height(), client.width(), client.height());
  if (!scaled_.isNull()) painter.drawPixmap(target.left, target.top, scaled_);
}

}  // namespace qelvo::ui

#include "ui/window_background.h"

#include <QPainter>

#include <utility>

#include "ui/area_scale.h"
#include "ui/background_rule.h"

namespace qelvo::ui {

WindowBackground::WindowBackground(std::function<QImage()> picture, std::uint32_t colour)
    : picture_(std::move(picture)), colour_(QColor::fromRgb(static_cast<QRgb>(colour))) {}

void WindowBackground::resize(QSize client) {
  const QImage picture = picture_ ? picture_() : QImage();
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

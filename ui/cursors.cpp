#include "ui/cursors.h"

#include "assets/resource_paths.h"
#include "ui/pictures.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace qelvo::ui {
namespace {

constexpr int kHotX = assets::kCursorHotSpotX;
constexpr int kHotY = assets::kCursorHotSpotY;

struct StarCursor {
  const char* file;  // resource
  QRgb colour;
};

StarCursor starFor(CursorKind kind) {
  switch (kind) {
    case CursorKind::PinkStar: return {assets::kCursorPinkStar, qRgb(0xff, 0x69, 0xb4)};
    case CursorKind::CyanStar: return {assets::kCursorCyanStar, qRgb(0x00, 0xff, 0xff)};
    case CursorKind::GreenStar: return {assets::kCursorGreenStar, qRgb(0x00, 0xff, 0x00)};
    case CursorKind::YellowStar: return {assets::kCursorYellowStar, qRgb(0xff, 0xff, 0x00)};
    default: return {assets::kCursorWhiteStar, qRgb(0xff, 0xff, 0xff)};
  }
}

// An arrow with its tip at the hot spot and a five-pointed star at its lower right.
QPixmap drawnStarCursor(QRgb colour) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath arrow;
  arrow.moveTo(kHotX, kHotY);
  arrow.lineTo(kHotX, kHotY + 17);
  arrow.lineTo(kHotX + 4, kHotY + 13);
  arrow.lineTo(kHotX + 7, kHotY + 19);
  arrow.lineTo(kHotX + 9, kHotY + 18);
  arrow.lineTo(kHotX + 6, kHotY + 12);
  arrow.lineTo(kHotX + 12, kHotY + 12);
  arrow.closeSubpath();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPath(arrow);
  QPainterPath star;
  const QPointF centre(23, 23);
  for (int i = 0; i < 10; ++i) {
    const double radius = (i % 2 == 0) ? 7.5 : 3.2;
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    if (i == 0)
      star.moveTo(point);
    else
      star.lineTo(point);
  }
  star.closeSubpath();
  p.setBrush(QColor(colour));
  p.drawPath(star);
  p.end();
  return QPixmap::fromImage(image);
}

QCursor makeStarCursor(CursorKind kind) {
  const StarCursor star = starFor(kind);
  const QImage image = pictures::loadPicture(star.file);
  if (!image.isNull()) return QCursor(QPixmap::fromImage(image), kHotX, kHotY);
  return QCursor(drawnStarCursor(star.colour), kHotX, kHotY);
}

// A red disc with a white bar.
QPixmap drawnNoEntry() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x60, 0, 0), 1.2));
  p.setBrush(QColor(0xd8, 0x14, 0x14));
  p.drawEllipse(QRectF(1, 1, 29, 29));
  p.fillRect(QRectF(6, 12.5, 19, 6), Qt::white);
  p.end();
  return QPixmap::fromImage(image);
}

QCursor makeNoEntry() {
  const QImage image = pictures::loadPicture(assets::kCursorNoEntry);
  if (!image.isNull()) return QCursor(QPixmap::fromImage(image), 0, 0);
  return QCursor(drawnNoEntry(), 0, 0);
}

}  // namespace

QCursor cursorFor(CursorKind kind) {
  switch (kind) {
    case CursorKind::Arrow: return QCursor(Qt::ArrowCursor);
    case CursorKind::Hand: return QCursor(Qt::PointingHandCursor);
    case CursorKind::NoEntry: return makeNoEntry();
    case CursorKind::Text: return QCursor(Qt::IBeamCursor);
    default: break;
  }
  return makeStarCursor(kind);
}

}  // namespace qelvo::ui

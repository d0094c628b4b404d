#include "ui/pictures.h"

#include "assets/resource_paths.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace qelvo::ui::pictures {
namespace {

QImage load(const char* path) {
  QImage image;
  if (QFile::exists(QString::fromLatin1(path))) image.load(QString::fromLatin1(path));
  return image;
}

QImage drawnBackground() {
  QImage image(960, 720, QImage::Format_RGB32);
  QPainter p(&image);
  QRadialGradient glow(480, 360, 600);
  glow.setColorAt(0, QColor(0x14, 0x10, 0x24));
  glow.setColorAt(1, QColor(0x02, 0x02, 0x06));
  p.fillRect(image.rect(), glow);
  return image;
}

QImage drawnIcon() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0xff, 0x40, 0x80));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(2, 2, 28, 28));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(9, 17, 9, 7));
  p.fillRect(QRectF(16, 7, 2.5, 14), Qt::white);
  return image;
}

QImage drawnTrack() {
  QImage image(97, 12, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  QLinearGradient bar(0, 4, 0, 8);
  bar.setColorAt(0, QColor(0x90, 0x90, 0x90));
  bar.setColorAt(1, QColor(0x40, 0x40, 0x40));
  p.fillRect(QRect(1, 4, 95, 4), bar);
  return image;
}

QImage drawnKnob() {
  QImage image(30, 8, QImage::Format_RGB32);
  image.fill(QColor(0xff, 0x00, 0xff));
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xd0, 0xd0, 0xe0));
  p.drawRoundedRect(QRect(0, 0, 30, 8), 4, 4);
  return image;
}

QImage drawnLockBackground() {
  QImage image(450, 450, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x96, 0xa5, 0x78), 26));
  p.drawArc(QRectF(170, 165, 110, 110), 0, 180 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xa4, 0xb9, 0x7f));
  p.drawRoundedRect(QRectF(145, 220, 160, 125), 14, 14);
  return image;
}

}  // namespace

QImage withColourKey(const QImage& image, QRgb key) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb colour = key & 0x00ffffffu;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if ((line[x] & 0x00ffffffu) == colour) line[x] = 0;
    }
  }
  return out;
}

QImage mainBackground() {
  QImage image = load(assets::kMainBackground);
  return image.isNull() ? drawnBackground() : image;
}

QIcon programIcon() {
  QImage image = load(assets::kProgramIcon);
  return QIcon(QPixmap::fromImage(image.isNull() ? drawnIcon() : image));
}

QPixmap volumeTrack() {
  QImage image = load(assets::kVolumeTrack);
  return QPixmap::fromImage(image.isNull() ? drawnTrack() : image);
}

QImage lockBackground() {
  QImage image = load(assets::kLockBackground);
  return image.isNull() ? drawnLockBackground() : image;
}

QPixmap volumeKnob() {
  QImage image = load(assets::kVolumeKnob);
  return QPixmap::fromImage(withColourKey(image.isNull() ? drawnKnob() : image, assets::kVolumeKnobTransparentRgb));
}

}  // namespace qelvo::ui::pictures

/*
 * Paints the window icon in memory on a transparent image, back to front, and returns it as a
 * QIcon; a QPixmap is involved, so the application object must exist first.
 */
#include "recorder/recorder_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace qelvo::recorder {

QIcon recorderIcon() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // An olive disc with a red record dot and a green trace.
  p.setPen(QPen(QColor(0x6D, 0x80, 0x46), 2));
  p.setBrush(QColor(0xDE, 0xE5, 0xC8));
  // The 2-pixel pen straddles the outline, so the disc covers 0.5 to 31.5 and stays within the 32
  // pixels.
  p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD0, 0x20, 0x20));
  p.drawEllipse(QRectF(10, 5, 12, 12));
  p.setPen(QPen(QColor(0x00, 0xA0, 0x00), 2));
  const QPointF trace[] = {{5, 23}, {9, 19}, {12, 26}, {16, 17}, {20, 26}, {23, 20}, {27, 23}};
  // The count must match the number of points in trace.
  p.drawPolyline(trace, 7);
  // Ends painting before the image is converted.
  p.end();
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace qelvo::recorder

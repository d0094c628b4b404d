/*
 * Supplies the window's pictures from the built-in resources and draws a substitute when loading
 * gives a null image. The picture functions go through loadPicture, which picks the decoder from
 * the file extension and, for icons and cursors, tries the small reader here before Qt's. The knob
 * then has its key colour removed, and the main background is area-scaled unless a ready copy has
 * the requested size. Nothing is cached here, so a repeated call decodes or draws again.
 */
#include "ui/pictures.h"

#include "assets/resource_paths.h"
#include "ui/area_scale.h"

#include <QFile>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstdint>

namespace qelvo::ui::pictures {
namespace {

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
  // Only the corners outside the rounded shape keep this fill, and volumeKnob keys them out.
  // Antialiasing stays off because blended edge pixels would no longer equal the key colour and
  // would remain as a tinted fringe.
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
  // Qt counts arc angles in sixteenths of a degree, so this is the upper half circle. The pen's
  // square caps reach 13 pixels below y = 220, where the body drawn next covers them.
  p.drawArc(QRectF(170, 165, 110, 110), 0, 180 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xa4, 0xb9, 0x7f));
  p.drawRoundedRect(QRectF(145, 220, 160, 125), 14, 14);
  return image;
}

}  // namespace

namespace {

// Reads a little-endian number of up to four bytes, highest byte first: 16 00 00 00 in hex gives
// 22. The caller must have checked that the bytes exist. The unsigned cast keeps a byte of 0x80 or
// more from spreading its sign into the upper bits.
std::uint32_t le(const QByteArray& b, qsizetype at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

// An icon or cursor file holding one uncompressed 32-bit image, as the built-in ones are:
// its colours and alpha, read without loading an image reader. Null for any other kind.
QImage singleIcon32(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = file.readAll();
  // A 6-byte file header, one 16-byte directory entry and a 40-byte bitmap header are the least a
  // usable file holds. The type field at offset 2 is not compared, so icons and cursors both pass.
  if (b.size() < 22 + 40 || le(b, 0, 2) != 0 || le(b, 4, 2) != 1) return {};
  const qsizetype dib = le(b, 18, 4);
  if (dib < 22 || dib + 40 > b.size() || le(b, dib, 4) != 40) return {};
  const int width = static_cast<int>(le(b, dib + 4, 4));
  // A 32 × 32 icon stores a height of 64 here, which gives 32.
  const int height = static_cast<int>(le(b, dib + 8, 4)) / 2;  // colours, then the mask
  if (width <= 0 || width > 256 || height <= 0 || height > 256 || le(b, dib + 14, 2) != 32 || le(b, dib + 16, 4) != 0)
    return {};
  const qsizetype pixels = dib + 40;
  if (pixels + static_cast<qsizetype>(width) * height * 4 > b.size()) return {};
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    // With 32 × 32 pixels, y = 0 reads from 31 * 32 * 4 = 3968 bytes into the pixels, the last
    // stored row. Rows of 32-bit pixels need no padding.
    const qsizetype row = pixels + static_cast<qsizetype>(height - 1 - y) * width * 4;  // bottom-up
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const qsizetype at = row + x * 4;
      // The file stores each pixel as blue, green, red, alpha.
      line[x] = qRgba(static_cast<std::uint8_t>(b[at + 2]), static_cast<std::uint8_t>(b[at + 1]),
                      static_cast<std::uint8_t>(b[at]), static_cast<std::uint8_t>(b[at + 3]));
    }
  }
  return image;
}

}  // namespace

QImage loadPicture(const char* path) {
  const QString name = QString::fromLatin1(path);
  if (!QFile::exists(name)) return {};
  QByteArray format = name.section(QLatin1Char('.'), -1).toLatin1().toLower();
  if (format == "jpg") format = "jpeg";
  if (format == "ico" || format == "cur") {
    // Null means the file is not of the simple form, so Qt's reader gets its turn.
    if (QImage own = singleIcon32(name); !own.isNull()) return own;
  }
  QImageReader reader(name, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QImage withColourKey(const QImage& image, QRgb key) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb colour = key & 0x00ffffffu;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Alpha is left out of the comparison; writing 0 clears the colour along with the alpha.
      if ((line[x] & 0x00ffffffu) == colour) line[x] = 0;
    }
  }
  return out;
}

QImage mainBackground() {
  QImage image = loadPicture(assets::kMainBackground);
  return image.isNull() ? drawnBackground() : image;
}

QSize mainBackgroundSize() { return {assets::kMainBackgroundWidth, assets::kMainBackgroundHeight}; }

QImage mainBackgroundScaled(int width, int height) {
  if (width == assets::kMainBackgroundAtWindowWidth && height == assets::kMainBackgroundAtWindowHeight) {
    QImage ready = loadPicture(assets::kMainBackgroundAtWindow);
    // A copy that failed to load is 0 × 0, so it fails this test like one of the wrong size and
    // the full picture is shrunk instead.
    if (ready.size() == QSize(width, height)) return ready;
  }
  return areaScaled(mainBackground(), width, height);
}

QIcon programIcon() {
  QImage image = loadPicture(assets::kProgramIcon);
  return QIcon(QPixmap::fromImage(image.isNull() ? drawnIcon() : image));
}

QPixmap volumeTrack() {
  QImage image = loadPicture(assets::kVolumeTrack);
  return QPixmap::fromImage(image.isNull() ? drawnTrack() : image);
}

QImage lockBackground() {
  QImage image = loadPicture(assets::kLockBackground);
  return image.isNull() ? drawnLockBackground() : image;
}

QPixmap volumeKnob() {
  QImage image = loadPicture(assets::kVolumeKnob);
  return QPixmap::fromImage(withColourKey(image.isNull() ? drawnKnob() : image, assets::kVolumeKnobTransparentRgb));
}

}  // namespace qelvo::ui::pictures

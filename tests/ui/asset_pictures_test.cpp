// The built-in pictures and cursors load from the program's resources in their fixed formats.
#include "assets/resource_paths.h"
#include "ui/pictures.h"

#include <algorithm>
#include <cstdlib>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <gtest/gtest.h>

namespace {

using namespace qelvo::assets;

// One row of expectations: format is the name the image reader must report, with some leeway for
// "cur", and size is the exact size in pixels.
struct PictureCase {
  const char* path;
  const char* format;
  QSize size;
};

// Puts a little-endian number together from its last byte down to its first: the two bytes 18 00
// (hex) give 0x0018 = 24. The cast to std::uint8_t keeps a byte of 0x80 or more from being
// sign-extended into the higher bits. At most four bytes fit, and all of them must lie inside b.
std::uint32_t le(const QByteArray& b, int at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | std::uint8_t(b[at + i]);
  return v;
}

TEST(AssetPictures, EveryPictureAndCursorLoadsInItsFormatAndSize) {
  const PictureCase cases[] = {
      {kMainBackground, "jpeg", {960, 720}},
      {kProgramIcon, "ico", {32, 32}},
      {kMainBackgroundAtWindow, "jpeg", {kMainBackgroundAtWindowWidth, kMainBackgroundAtWindowHeight}},
      {kVolumeTrack, "jpeg", {97, 12}},
      {kVolumeKnob, "bmp", {30, 8}},
      {kCursorWhiteStar, "cur", {32, 32}},
      {kCursorPinkStar, "cur", {32, 32}},
      {kCursorCyanStar, "cur", {32, 32}},
      {kCursorGreenStar, "cur", {32, 32}},
      {kCursorYellowStar, "cur", {32, 32}},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.path);
    QImageReader reader(QString::fromLatin1(c.path));
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    const QByteArray format = reader.format();
    // Icons and cursors share one container layout, so a cursor may be reported under either name.
    if (QByteArray(c.format) == "cur")
      EXPECT_TRUE(format == "cur" || format == "ico") << format.toStdString();
    else
      EXPECT_EQ(format.toStdString(), c.format);
    // A reader that keeps no count answers 0, so the limit is at most one instead of exactly one.
    EXPECT_LE(reader.imageCount(), 1) << "one image per file";
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), c.size);
  }
}

TEST(AssetPictures, IconAndCursorsCarryAlphaAndTheCursorsTheirHotSpot) {
  for (const char* path :
       {kProgramIcon, kCursorWhiteStar, kCursorPinkStar, kCursorCyanStar, kCursorGreenStar, kCursorYellowStar}) {
    SCOPED_TRACE(path);
    QFile file(QString::fromLatin1(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Room for the 6-byte directory, one 16-byte entry (together 22) and the 40-byte bitmap
    // header, so the fixed offsets read below exist.
    ASSERT_GE(bytes.size(), 22 + 40);
    const bool cursor = QByteArray(path).endsWith(".cur");
    EXPECT_EQ(le(bytes, 2, 2), cursor ? 2u : 1u) << "directory type";
    EXPECT_EQ(le(bytes, 4, 2), 1u) << "one image";
    // Offsets 10 and 12 hold the hot spot only in a cursor; in an icon the same fields hold colour
    // planes and bit depth.
    if (cursor) {
      EXPECT_EQ(le(bytes, 10, 2), std::uint32_t(kCursorHotSpotX));
      EXPECT_EQ(le(bytes, 12, 2), std::uint32_t(kCursorHotSpotY));
    }
    // The entry's last field, at 6 + 12 = 18, says where the bitmap header starts; the bit depth
    // lies 14 bytes into that header.
    const int dib = int(le(bytes, 18, 4));
    EXPECT_EQ(le(bytes, dib + 14, 2), 32u) << "bits per pixel";
    const QImage image(QString::fromLatin1(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0) << "transparent around the arrow";
  }
}

TEST(AssetPictures, VolumeKnobIsA24BitPillOnMagenta) {
  QFile file(QString::fromLatin1(kVolumeKnob));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // 14 bytes of file header and 40 of bitmap header make 54; the bit depth is then at 14 + 14 =
  // 28.
  ASSERT_GE(bytes.size(), 54);
  EXPECT_EQ(bytes.left(2), QByteArray("BM"));
  EXPECT_EQ(le(bytes, 28, 2), 24u) << "bits per pixel";

  const QImage knob(QString::fromLatin1(kVolumeKnob));
  ASSERT_EQ(knob.size(), QSize(30, 8));
  // pixel() gives alpha 255 for a picture without alpha, so the key colour needs the same top byte
  // to compare equal.
  const QRgb key = QRgb(0xff000000u | kVolumeKnobTransparentRgb);
  for (const QPoint corner : {QPoint(0, 0), QPoint(29, 0), QPoint(0, 7), QPoint(29, 7)})
    EXPECT_EQ(knob.pixel(corner), key) << corner.x() << "," << corner.y();
  EXPECT_NE(knob.pixel(15, 4), key) << "the pill itself is opaque";
}

TEST(AssetPictures, BackgroundIsDarkEnoughForLightText) {
  const QImage background(QString::fromLatin1(kMainBackground));
  ASSERT_FALSE(background.isNull());
  double sum = 0;
  int brightest = 0;
  // Every fourth pixel each way is enough: 960 x 720 gives 240 x 180 = 43200 samples. The divisor
  // below equals that count because both sides divide by 4.
  for (int y = 0; y < background.height(); y += 4)
    for (int x = 0; x < background.width(); x += 4) {
      const int luma = qGray(background.pixel(x, y));
      sum += luma;
      brightest = std::max(brightest, luma);
    }
  const double mean = sum / ((background.height() / 4) * (background.width() / 4));
  EXPECT_LT(mean, 24.0);
  EXPECT_LT(brightest, 90);
}

}  // namespace

namespace {

// The board decodes its built-in pictures by the format their names say, and its icon and
// cursors without an image reader: the results are what Qt's own readers make of the files.
TEST(AssetPictures, TheBoardsOwnDecodingGivesWhatQtsReadersGive) {
  using namespace qelvo::assets;
  for (const char* path : {kProgramIcon, kCursorWhiteStar, kCursorPinkStar, kCursorCyanStar, kCursorGreenStar,
                           kCursorYellowStar, kCursorNoEntry, kMainBackground, kVolumeTrack, kVolumeKnob}) {
    SCOPED_TRACE(path);
    // Compared as drawn: premultiplied by alpha.
    const QImage ours = qelvo::ui::pictures::loadPicture(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage qt = QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(ours.isNull());
    // The loop below runs over Qt's size and reads both pictures, so the sizes must agree first.
    ASSERT_EQ(ours.size(), qt.size());
    int differing = 0;
    for (int y = 0; y < qt.height(); ++y)
      for (int x = 0; x < qt.width(); ++x) {
        const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
        // The largest difference among the four channels decides. A step of 1 passes as rounding:
        // 100 against 101 is equal, 100 against 102 counts as differing.
        const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        if (most > 1) ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
  // A path without a resource gives a null picture, which callers can test for.
  EXPECT_TRUE(qelvo::ui::pictures::loadPicture(":/no/such.jpg").isNull());
}

}  // namespace

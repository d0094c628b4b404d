#include "ui/area_scale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "ui/pictures.h"
#include "ui/window_background.h"

#include <QPainter>
#include <vector>

namespace qelvo::ui {
namespace {

long threadCount() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
}

TEST(AreaScale, AveragesTheCoveredSourceArea) {
  // 3 × 1 → 2 × 1: each target pixel covers one and a half source pixels.
  QImage src(3, 1, QImage::Format_RGB32);
  src.setPixel(0, 0, qRgb(0, 0, 0));
  src.setPixel(1, 0, qRgb(90, 90, 90));
  src.setPixel(2, 0, qRgb(180, 180, 180));
  const QImage out = areaScaled(src, 2, 1);
  ASSERT_EQ(out.size(), QSize(2, 1));
  EXPECT_NEAR(qRed(out.pixel(0, 0)), 30, 1);   // (0 + 0.5 * 90) / 1.5
  EXPECT_NEAR(qRed(out.pixel(1, 0)), 150, 1);  // (0.5 * 90 + 180) / 1.5

  QImage flat(97, 61, QImage::Format_RGB32);
  flat.fill(qRgb(12, 200, 77));
  const QImage small = areaScaled(flat, 13, 7);
  for (int y = 0; y < small.height(); ++y)
    for (int x = 0; x < small.width(); ++x) ASSERT_EQ(small.pixel(x, y), qRgb(12, 200, 77)) << x << "," << y;
}

// The copy built in at the window's size is the large picture shrunk, within JPEG's loss;
// any other size is shrunk from the large one at run time.
TEST(AreaScale, TheBackgroundBuiltInAtWindowSizeIsTheLargeOneShrunk) {
  const QImage ready = pictures::mainBackgroundScaled(342, 257);
  const QImage shrunk = areaScaled(pictures::mainBackground(), 342, 257);
  ASSERT_EQ(ready.size(), QSize(342, 257));
  ASSERT_EQ(shrunk.size(), ready.size());
  long difference = 0;
  for (int y = 0; y < ready.height(); ++y)
    for (int x = 0; x < ready.width(); ++x) {
      const QRgb a = ready.pixel(x, y), b = shrunk.pixel(x, y);
      difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    }
  EXPECT_LT(static_cast<double>(difference) / (3.0 * ready.width() * ready.height()), 2.0);
  EXPECT_EQ(pictures::mainBackgroundScaled(300, 225).size(), QSize(300, 225));
  EXPECT_EQ(pictures::mainBackgroundSize(), pictures::mainBackground().size());
}

TEST(AreaScale, ShrinksTheBackgroundLikeQtsSmoothScaleWithoutAThreadPool) {
  const QImage picture = pictures::mainBackground();
  ASSERT_FALSE(picture.isNull());
  const long before = threadCount();
  const QImage ours = areaScaled(picture, 342, 257);
  EXPECT_EQ(threadCount(), before);  // scaled on this thread alone
  const QImage qt = picture.scaled(342, 257, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  ASSERT_EQ(ours.size(), qt.size());
  long difference = 0;
  for (int y = 0; y < ours.height(); ++y)
    for (int x = 0; x < ours.width(); ++x) {
      const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
      difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    }
  EXPECT_LT(static_cast<double>(difference) / (342.0 * 257 * 3), 2.0);  // mean per channel, of 255
}

TEST(AreaScale, SameSizeOrLargerKeepsQtsResult) {
  QImage src(4, 4, QImage::Format_RGB32);
  src.fill(qRgb(1, 2, 3));
  EXPECT_EQ(areaScaled(src, 4, 4), src);
  EXPECT_EQ(areaScaled(src, 8, 2).size(), QSize(8, 2));
  EXPECT_TRUE(areaScaled(src, 0, 3).isNull());
}

}  // namespace
}  // namespace qelvo::ui

namespace {

// A background of known size asks its source for the picture at the drawn size only when that
// size changes, and draws what the source gave where the background rule puts it.
TEST(WindowBackgroundOfKnownSize, AsksOnlyWhenTheDrawnSizeChanges) {
  std::vector<QSize> asked;
  qelvo::ui::WindowBackground background(
      QSize(960, 720),
      [&](QSize drawn) {
        asked.push_back(drawn);
        QImage image(drawn, QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
      },
      0xff000000u);
  background.resize(QSize(342, 321));
  background.resize(QSize(342, 321));
  background.resize(QSize(342, 330));  // the same drawn size: wider in proportion, full width
  ASSERT_EQ(asked, std::vector<QSize>{QSize(342, 257)});
  QImage canvas(342, 321, QImage::Format_RGB32);
  {
    QPainter painter(&canvas);
    background.paint(painter, canvas.rect(), canvas.size());
  }
  EXPECT_EQ(canvas.pixel(10, 10), qRgb(0, 0, 0)) << "the band above";
  EXPECT_EQ(canvas.pixel(10, 32), qRgb(0, 255, 0)) << "the picture from row 32";
  background.resize(QSize(171, 161));
  EXPECT_EQ(asked.back(), QSize(171, 128));
}

}  // namespace

#include "ui/transparent_label.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "board_window_fixture.h"
#include "platform/qt/qt_window_placement.h"
#include "ui/fonts.h"
#include "ui/main_window_layout.h"

namespace qelvo::testing {
namespace {

using ui::TransparentLabel;

// Two labels side by side in a window, the first (upper in the stack) with a text far longer
// than its rectangle, so its text runs over the second.
class LabelPair : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.resize(400, 100);
    lower = addLabel(QRect(70, 20, 50, 20), QStringLiteral("下面"));
    upper = addLabel(QRect(10, 20, 50, 20), QStringLiteral("一二三四五六七八九十"));
    showAndWait(parent);
  }
  TransparentLabel* addLabel(const QRect& rect, const QString& text) {
    auto* label = new TransparentLabel(&parent);
    label->setTextFont(ui::fontFor(ui::FontKind::Song12Underlined));
    label->setTextColour(Qt::red);
    label->setLayoutRect(rect);
    label->setText(text);
    return label;
  }
  // How many pixels of the text colour the window shows in a rectangle.
  int redPixels(const QRect& area) {
    const QImage shot = parent.grab().toImage();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = shot.pixel(x, y);
        count += qRed(p) > 128 && qGreen(p) < 100 && qBlue(p) < 100;
      }
    return count;
  }
  void press(QPoint at) { QTest::mousePress(parent.windowHandle(), Qt::LeftButton, Qt::NoModifier, at); }
  void release(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseRelease(parent.windowHandle(), Qt::LeftButton, keys, at);
  }

  QWidget parent;
  TransparentLabel* lower = nullptr;
  TransparentLabel* upper = nullptr;
};

// The overflowing text is drawn in full, but the mouse counts only in the laid-out rectangle:
// clicks over the overflow reach the label under it.
TEST_F(LabelPair, OverflowIsDrawnButNeverTakesTheMouse) {
  EXPECT_EQ(upper->geometry(), QRect(10, 20, 50, 20));
  EXPECT_GE(upper->paintedRect().width(), 120);
  EXPECT_GT(redPixels(QRect(125, 20, 5, 20)), 0) << "the text beyond both rectangles was not drawn";

  QSignalSpy upperReleased(upper, &TransparentLabel::leftReleased);
  QSignalSpy lowerReleased(lower, &TransparentLabel::leftReleased);
  QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 30));
  EXPECT_EQ(upperReleased.count(), 0);
  EXPECT_EQ(lowerReleased.count(), 1);
  EXPECT_EQ(parent.childAt(QPoint(80, 30)), lower);
  EXPECT_EQ(parent.childAt(QPoint(126, 30)), nullptr) << "overflow over the bare window";

  QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(15, 27));
  ASSERT_EQ(upperReleased.count(), 1);
  const auto args = upperReleased.at(0).at(0).value<ui::MouseArgs>();
  EXPECT_EQ(args.x, 5);
  EXPECT_EQ(args.y, 7);
  EXPECT_EQ(args.keys, 1 | 2);

  // Hidden, the label takes its overflow along; a short text needs none.
  upper->hide();
  EXPECT_EQ(redPixels(QRect(125, 20, 5, 20)), 0);
  upper->show();
  EXPECT_GT(redPixels(QRect(125, 20, 5, 20)), 0);
  upper->setText(QStringLiteral("短"));
  EXPECT_EQ(upper->paintedRect(), upper->layoutRect());
  EXPECT_EQ(redPixels(QRect(125, 20, 5, 20)), 0) << "the old overflow left a trace";
}

// A left release over a label fires it wherever the press was; a press on a label released
// elsewhere fires nothing; a control holding the pointer keeps its release.
TEST_F(LabelPair, ReleaseOverALabelFiresItWhateverThePress) {
  QSignalSpy upperReleased(upper, &TransparentLabel::leftReleased);
  QSignalSpy lowerReleased(lower, &TransparentLabel::leftReleased);
  const QPoint onUpper(20, 30), onLower(90, 30), bare(200, 80);
  const struct {
    QPoint pressAt, releaseAt;
    int upperFires, lowerFires;
  } cases[] = {
      {bare, onLower, 0, 1},     // pressed on the window
      {onUpper, onLower, 0, 1},  // pressed on another label
      {onUpper, bare, 0, 0},     // pressed on the label, released away from it
      {onLower, onLower, 0, 1},  // an ordinary click
  };
  for (const auto& c : cases) {
    upperReleased.clear();
    lowerReleased.clear();
    press(c.pressAt);
    QTest::mouseMove(parent.windowHandle(), c.releaseAt);
    release(c.releaseAt, Qt::AltModifier);
    EXPECT_EQ(upperReleased.count(), c.upperFires) << c.pressAt.x() << " → " << c.releaseAt.x();
    EXPECT_EQ(lowerReleased.count(), c.lowerFires) << c.pressAt.x() << " → " << c.releaseAt.x();
  }
  lowerReleased.clear();
  press(bare);
  release(onLower, Qt::AltModifier);
  ASSERT_EQ(lowerReleased.count(), 1);
  const auto args = lowerReleased.at(0).at(0).value<ui::MouseArgs>();
  EXPECT_EQ(args.x, 20);
  EXPECT_EQ(args.y, 10);
  EXPECT_EQ(args.keys, 4);

  // A widget that grabs the pointer on its press (as the volume knob does) keeps the release.
  struct Grabber : QWidget {
    using QWidget::QWidget;
    void mousePressEvent(QMouseEvent*) override { grabMouse(); }
    void mouseReleaseEvent(QMouseEvent*) override { releaseMouse(); }
  };
  auto* knob = new Grabber(&parent);
  knob->setGeometry(200, 20, 30, 20);
  knob->show();
  lowerReleased.clear();
  press(QPoint(210, 30));
  release(onLower);
  EXPECT_EQ(lowerReleased.count(), 0);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// Every caption of the board fits inside the window (or its page) as laid out: nothing runs
// off the edge, whichever font stands in for "宋体" here.
TEST(TransparentLabel, BoardCaptionsStayInsideTheWindow) {
  RecordingHandlers none;
  platform::QtWindowPlacement placement;
  ui::MainWindow window(none, placement);
  for (const ui::ControlSpec& spec : ui::main_layout::controls()) {
    const QString name = QString::fromUtf8(spec.name.data(), static_cast<qsizetype>(spec.name.size()));
    auto* label = qobject_cast<TransparentLabel*>(window.control(name));
    if (!label) continue;
    const QWidget* parent = label->parentWidget();
    EXPECT_LE(label->paintedRect().right(), parent->width() - 1) << spec.name;
    EXPECT_EQ(label->geometry(), label->layoutRect()) << spec.name;
  }
}

}  // namespace
}  // namespace qelvo::testing

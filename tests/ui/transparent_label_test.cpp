#include "ui/transparent_label.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "board_window_fixture.h"
#include "ui/fonts.h"
#include "ui/main_window_layout.h"

namespace qelvo::testing {
namespace {

using ui::TransparentLabel;

// Text longer than the laid-out rectangle is drawn in full, but only the rectangle is clickable.
TEST(TransparentLabel, LongTextOverflowsButOnlyTheLaidOutRectangleClicks) {
  QWidget parent;
  parent.resize(400, 100);
  auto* label = new TransparentLabel(&parent);
  label->setTextFont(ui::fontFor(ui::FontKind::Song12Underlined));
  label->setLayoutRect(QRect(10, 20, 50, 20));
  label->setText(QStringLiteral("一二三四五六七八九十"));
  showAndWait(parent);

  EXPECT_EQ(label->layoutRect(), QRect(10, 20, 50, 20));
  EXPECT_GE(label->width(), 120);
  EXPECT_EQ(label->x(), 10);

  QSignalSpy released(label, &TransparentLabel::leftReleased);
  auto* handle = parent.windowHandle();
  QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, QPoint(100, 30));  // over the overflow
  EXPECT_EQ(released.count(), 0);
  QTest::mouseClick(handle, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(15, 27));
  ASSERT_EQ(released.count(), 1);
  const auto args = released.at(0).at(0).value<ui::MouseArgs>();
  EXPECT_EQ(args.x, 5);
  EXPECT_EQ(args.y, 7);
  EXPECT_EQ(args.keys, 1 | 2);

  // Back to a short text: the widget shrinks to its rectangle again.
  label->setText(QStringLiteral("短"));
  EXPECT_EQ(label->geometry().width(), 50);
}

// Every caption of the board fits inside the window (or its page) as laid out: nothing runs
// off the edge, whichever font stands in for "宋体" here.
TEST(TransparentLabel, BoardCaptionsStayInsideTheWindow) {
  RecordingHandlers none;
  ui::MainWindow window(none);
  for (const ui::ControlSpec& spec : ui::main_layout::controls()) {
    const QString name = QString::fromUtf8(spec.name.data(), static_cast<qsizetype>(spec.name.size()));
    auto* label = qobject_cast<TransparentLabel*>(window.control(name));
    if (!label) continue;
    const QWidget* parent = label->parentWidget();
    EXPECT_LE(label->geometry().right(), parent->width() - 1) << spec.name;
  }
}

}  // namespace
}  // namespace qelvo::testing

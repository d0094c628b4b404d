#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

#include "board_window_fixture.h"
#include "platform/qt/qt_window_placement.h"
#include "ui/main_window_layout.h"
#include "assets/resource_paths.h"
#include "ui/cursors.h"
#include "ui/page_container.h"
#include "ui/pictures.h"
#include "ui/transparent_label.h"

namespace qelvo::testing {
namespace {

using ui::MainWindow;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<MainWindow>(handlers, placement);
    handlers.window = window.get();
    showAndWait(*window);
  }
  void click(const char* name) { clickAt(*window, centreOf(*window, QString::fromUtf8(name))); }
  // The names of the page controls that can be seen now.
  QStringList visiblePageControls() const {
    QStringList names;
    for (const ui::ControlSpec& spec : ui::main_layout::controls()) {
      if (spec.page == ui::kWindowLevel) continue;
      const QString name = QString::fromUtf8(spec.name.data(), static_cast<qsizetype>(spec.name.size()));
      if (window->control(name)->isVisibleTo(window.get())) names << name;
    }
    return names;
  }

  platform::QtWindowPlacement placement;
  RecordingHandlers handlers;
  std::unique_ptr<MainWindow> window;
};

struct Bound {
  int page;
  const char* control;
  const char* call;
};

// The bound labels other than effects and stops (those are followed to the player in the
// board's tests), each reached by a real click at its place on its page.
TEST_F(MainWindowTest, BoundLabelsReachTheirHandlers) {
  const Bound table[] = {
      {0, "常用鼓点", "page 0"},     {0, "人物配音", "page 1"}, {0, "日常音效", "page 2"},
      {0, "主持必备", "page 3"},     {0, "个人音效", "page 4"}, {0, "工具列表", "page 5"},
      {0, "置顶", "topmost"},        {0, "隐藏", "hide"},       {0, "退出", "exit"},
      {0, "广告1", "link 1"},        {0, "广告2", "link 2"},    {5, "声卡检测", "detect"},
      {5, "声卡确定", "confirm"},    {5, "记事本1", "notepad"}, {5, "录音软件1", "recorder"},
      {5, "挂机工具1", "idle-lock"},
  };
  for (const Bound& b : table) {
    window->selectPage(b.page);
    handlers.calls.clear();
    click(b.control);
    EXPECT_EQ(handlers.calls, std::vector<std::string>{b.call}) << b.control;
  }
}

TEST_F(MainWindowTest, IdleLockOpensOnThePressOtherLabelsOnTheRelease) {
  window->selectPage(5);
  handlers.calls.clear();
  auto* handle = window->windowHandle();
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, centreOf(*window, "挂机工具1"));
  EXPECT_EQ(handlers.calls, std::vector<std::string>{"idle-lock"});
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, centreOf(*window, "挂机工具1"));
  EXPECT_EQ(handlers.calls, std::vector<std::string>{"idle-lock"});

  handlers.calls.clear();
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, centreOf(*window, "记事本1"));
  EXPECT_TRUE(handlers.calls.empty());
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, centreOf(*window, "记事本1"));
  EXPECT_EQ(handlers.calls, std::vector<std::string>{"notepad"});
}

TEST_F(MainWindowTest, OtherButtonsAndReleasesElsewhereDoNothing) {
  auto* handle = window->windowHandle();
  const QPoint drum = centreOf(*window, "常用鼓点1");
  QTest::mouseClick(handle, Qt::RightButton, Qt::NoModifier, drum);
  // Pressed on the label, released away from it: no click.
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, drum);
  QTest::mouseMove(handle, drum + QPoint(0, 60));
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, drum + QPoint(0, 60));
  // Controls without events, and the bare background.
  for (const char* name : {"类型选择1", "音量", "音量底图1"}) click(name);
  clickAt(*window, {170, 150});
  EXPECT_TRUE(handlers.calls.empty()) << handlers.calls.front();
}

TEST_F(MainWindowTest, StartsOnPageZeroAndShowsExactlyOnePage) {
  const QStringList page0 = {"常用鼓点1", "常用鼓点2", "常用鼓点3", "常用鼓点4", "常用鼓点5", "常用鼓点6", "停止播放1"};
  EXPECT_EQ(window->currentPage(), 0);
  EXPECT_EQ(visiblePageControls(), page0);

  for (int page = 0; page < 6; ++page) {
    window->selectPage(page);
    EXPECT_EQ(window->currentPage(), page);
    QStringList expected;
    for (const ui::ControlSpec& spec : ui::main_layout::controls()) {
      if (spec.page == page && spec.visible) expected << QString::fromUtf8(spec.name.data(), spec.name.size());
    }
    EXPECT_EQ(visiblePageControls(), expected) << "page " << page;
  }
  window->selectPage(2);
  for (int bad : {-1, 6, 100}) window->selectPage(bad);
  EXPECT_EQ(window->currentPage(), 2);

  // The category labels switch pages the same way.
  click("常用鼓点");
  EXPECT_EQ(visiblePageControls(), page0);
  click("常用鼓点");
  EXPECT_EQ(visiblePageControls(), page0);
}

// At start every window-level control shows except the topmost tick and the two receivers
// without an appearance; the hotkey receiver is a real label. Page controls are placed
// relative to the page area, whose origin is 3, 58 in the window.
TEST_F(MainWindowTest, WindowLevelControlsStartShownExceptTheHiddenThree) {
  const QStringList hidden = {"置顶选择", "系统音量1", "标签1"};
  for (const ui::ControlSpec& spec : ui::main_layout::controls()) {
    if (spec.page != ui::kWindowLevel) continue;
    const QString name = QString::fromUtf8(spec.name.data(), static_cast<qsizetype>(spec.name.size()));
    EXPECT_EQ(window->control(name)->isVisibleTo(window.get()), !hidden.contains(name)) << spec.name;
  }
  EXPECT_NE(qobject_cast<QLabel*>(window->control("标签1")), nullptr);
  EXPECT_EQ(window->control("标签1")->geometry(), QRect(169, 290, 25, 15));
  EXPECT_EQ(window->control("系统音量1")->geometry(), QRect(145, 286, 24, 20));

  const auto* label = qobject_cast<ui::TransparentLabel*>(window->control("常用鼓点1"));
  ASSERT_NE(label, nullptr);
  const QPoint origin = label->parentWidget()->mapTo(window.get(), label->layoutRect().topLeft());
  EXPECT_EQ(origin, QPoint(8, 58));
}

TEST_F(MainWindowTest, TheUpperOfTwoOverlappingControlsGetsTheClick) {
  window->selectPage(4);
  handlers.calls.clear();
  // 快捷键6 lies over the lower 5 pixels of 停止播放5.
  const QPoint hotkeyLabel = window->control("快捷键6")->mapTo(window.get(), QPoint(25, 2));
  const QPoint stopOnly = window->control("停止播放5")->mapTo(window.get(), QPoint(25, 5));
  ASSERT_EQ(window->childAt(hotkeyLabel)->objectName(), "快捷键6");
  clickAt(*window, hotkeyLabel);
  EXPECT_TRUE(handlers.calls.empty());
  clickAt(*window, stopOnly);
  EXPECT_EQ(handlers.calls, std::vector<std::string>{"stop"});
}

TEST_F(MainWindowTest, KnobReportsPressMoveAndReleaseInItsOwnCoordinates) {
  auto* handle = window->windowHandle();
  const QPoint knob = window->control("音量拖动")->mapTo(window.get(), QPoint(10, 4));
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, knob);
  QTest::mouseMove(handle, knob + QPoint(7, 0));
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, knob + QPoint(7, 0));
  // Hover moves may come first; then the press, the drag, the release.
  const auto& calls = handlers.calls;
  const auto press = std::find(calls.begin(), calls.end(), "knob press 10");
  const auto move = std::find(press, calls.end(), "knob move 17");
  ASSERT_NE(press, calls.end());
  ASSERT_NE(move, calls.end());
  EXPECT_EQ(std::vector<std::string>(move + 1, calls.end()), std::vector<std::string>{"knob release 17"});

  EXPECT_EQ(window->knobLeft(), 56);
  window->setKnobLeft(90);
  EXPECT_EQ(window->knobLeft(), 90);
  EXPECT_EQ(window->control("音量拖动")->y(), 296);
}

TEST_F(MainWindowTest, CloseRequestsAreRefused) {
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, CaptionChangeLeavesNoTraceOfTheOldText) {
  window->selectPage(5);
  QScreen* screen = window->screen();
  auto shot = [&] {
    QCoreApplication::processEvents();
    // The window's own backing store as it was last painted, not a fresh render.
    return screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QString name = QStringLiteral("声卡输出2");
  const QRect area = window->control(name)->geometry().translated(
      window->control(name)->parentWidget()->mapTo(window.get(), QPoint()));
  window->setCaption(name, QString());
  const QImage empty = shot().copy(area.adjusted(0, 0, 40, 0));
  window->setCaption(name, QStringLiteral("一段比原来长得多的文字，超出标签的右边界还要再长"));
  const QImage longText = shot().copy(area.adjusted(0, 0, 40, 0));
  EXPECT_NE(longText, empty) << "the long text was not drawn";
  window->setCaption(name, QStringLiteral("短"));
  EXPECT_EQ(window->caption(name), QStringLiteral("短"));
  window->setCaption(name, QString());
  EXPECT_EQ(shot().copy(area.adjusted(0, 0, 40, 0)), empty);
}

// The frame asks for a caption with no buttons and no system menu, and a fixed size.
TEST_F(MainWindowTest, FrameHasACaptionWithoutButtonsAndAFixedSize) {
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint}) {
    EXPECT_FALSE(flags & button) << button;
  }
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8(ui::main_layout::kTitle.data()));
  EXPECT_FALSE(window->windowIcon().isNull());
}

// Every control shows the cursor of its row: one of the star arrows (32 × 32, tip at 3, 2),
// the hand on the knob.
TEST_F(MainWindowTest, ControlsCarryTheirCursors) {
  for (const ui::ControlSpec& spec : ui::main_layout::controls()) {
    const QString name = QString::fromUtf8(spec.name.data(), static_cast<qsizetype>(spec.name.size()));
    const QCursor shown = window->control(name)->cursor();
    const QCursor expected = ui::cursorFor(spec.cursor);
    EXPECT_EQ(shown.shape(), expected.shape()) << spec.name;
    if (expected.shape() == Qt::BitmapCursor) {
      EXPECT_EQ(shown.hotSpot(), QPoint(3, 2)) << spec.name;
      EXPECT_EQ(shown.pixmap().size(), QSize(32, 32)) << spec.name;
      EXPECT_EQ(shown.pixmap().toImage(), expected.pixmap().toImage()) << spec.name;
    }
  }
  EXPECT_EQ(window->control("音量拖动")->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_NE(ui::cursorFor(ui::CursorKind::PinkStar).pixmap().toImage(),
            ui::cursorFor(ui::CursorKind::WhiteStar).pixmap().toImage());
}

// The knob's magenta pixels are see-through; every other pixel of the picture is kept.
TEST(Pictures, KnobMagentaIsTransparent) {
  const QImage source = QImage(QString::fromLatin1(assets::kVolumeKnob)).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(source.size(), QSize(30, 8));
  const QImage knob = ui::pictures::volumeKnob().toImage().convertToFormat(QImage::Format_ARGB32);
  int keyed = 0;
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const QRgb s = source.pixel(x, y);
      if ((s & 0xffffff) == assets::kVolumeKnobTransparentRgb) {
        ++keyed;
        EXPECT_EQ(qAlpha(knob.pixel(x, y)), 0) << x << "," << y;
      } else {
        EXPECT_EQ(knob.pixel(x, y), s | 0xff000000u) << x << "," << y;
      }
    }
  }
  EXPECT_GT(keyed, 0) << "the knob picture has no transparent corners";
}

}  // namespace
}  // namespace qelvo::testing

namespace qelvo::testing {
namespace {

// Captions wider than their rectangles are drawn in full, but the controls under the overflow
// keep their clicks: the shown "√" over the left columns of 置顶, "音量：" over the knob at the
// left end of its track, and a long sound-card name over 检测 and 确定.
TEST_F(MainWindowTest, OverflowingCaptionsLeaveTheControlsUnderThemClickable) {
  window->control("置顶选择")->show();
  for (int x : {240, 241}) {
    handlers.calls.clear();
    clickAt(*window, {x, 300});
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"topmost"}) << "column " << x << " of 置顶";
  }

  window->setKnobLeft(40);
  handlers.calls.clear();
  clickAt(*window, {40, 300});
  EXPECT_NE(std::find(handlers.calls.begin(), handlers.calls.end(), "knob press 0"), handlers.calls.end())
      << "column 40 of the knob";

  window->selectPage(5);
  const QString names[] = {
      QStringLiteral("蓝牙耳机立体声输出（小米无线降噪耳机二代）"),                      // 21 characters
      QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"),  // 31
  };
  for (const QString& name : names) {
    window->setCaption(QStringLiteral("声卡输出2"), name);
    handlers.calls.clear();
    click("声卡检测");
    click("声卡确定");
    EXPECT_EQ(handlers.calls, (std::vector<std::string>{"detect", "confirm"})) << name.size() << " characters";
  }
}

// A label fires on the release of the left button over it, wherever the press was.
TEST_F(MainWindowTest, ReleaseOverALabelFiresItWhereverThePressWas) {
  auto* handle = window->windowHandle();
  const QPoint drum = centreOf(*window, "常用鼓点1");
  const QPoint origins[] = {{170, 150}, centreOf(*window, "常用鼓点2"), centreOf(*window, "类型选择1")};
  for (const QPoint& from : origins) {
    handlers.calls.clear();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(handle, drum);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, drum);
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"play 24 loop"})
        << "pressed at " << from.x() << ", " << from.y();
  }
}

}  // namespace
}  // namespace qelvo::testing

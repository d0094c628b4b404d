#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "board_window_fixture.h"

namespace qelvo::testing {
namespace {

using Levels = std::vector<std::pair<unsigned, unsigned>>;

// The whole board with the slider's mixer and messages faked; the pointer is moved with
// real window mouse events, so the events reach the knob as the window routes them.
class VolumeSliderWidgetTest : public ::testing::Test, protected BoardFakes {
 protected:
  void SetUp() override {
    board = std::make_unique<shell::Board>(player, services());
    showAndWait(board->window());
    knob = board->window().control("音量拖动");
    ASSERT_NE(knob, nullptr);
  }
  QWindow* handle() { return board->window().windowHandle(); }
  void press(QPoint at) { QTest::mousePress(handle(), Qt::LeftButton, Qt::NoModifier, at); }
  void moveTo(QPoint at) {
    QTest::mouseMove(handle(), at);
    QCoreApplication::processEvents();
  }
  void release(QPoint at) { QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, at); }
  int left() { return board->window().knobLeft(); }
  static unsigned level(int left) { return devices::VolumeSlider::levelFor(left); }

  fakes::FakeMasterVolume& mixer = volume;
  std::unique_ptr<shell::Board> board;
  QWidget* knob = nullptr;
};

TEST_F(VolumeSliderWidgetTest, DraggingTheKnobMovesItAndWritesEachStep) {
  ASSERT_EQ(left(), 56);
  const int y = 300;
  press({56 + 15, y});
  EXPECT_EQ(QWidget::mouseGrabber(), knob);
  for (int x = 56 + 16; x <= 56 + 15 + 18; ++x) moveTo({x, y});
  EXPECT_EQ(left(), 74);
  EXPECT_EQ(mixer.levels.size(), 18u);
  EXPECT_EQ(mixer.levels.back(), std::make_pair(32768u, 32768u));

  // Positions left of the knob arrive as large numbers and are ignored; the same place
  // again writes without moving.
  const auto written = mixer.levels.size();
  moveTo({70, y});
  EXPECT_EQ(left(), 74);
  EXPECT_EQ(mixer.levels.size(), written);
  moveTo({74 + 15, y + 1});
  EXPECT_EQ(left(), 74);
  EXPECT_EQ(mixer.levels.size(), written + 1);

  // Outside the window the grab still delivers the moves: the knob keeps following.
  moveTo({74 + 15 + 40, y + 60});
  EXPECT_EQ(left(), 75);

  release({75 + 15, y});
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  const auto afterRelease = mixer.levels.size();
  moveTo({75 + 20, y});  // hovering: the knob tracks the mouse but nothing happens
  EXPECT_EQ(left(), 75);
  EXPECT_EQ(mixer.levels.size(), afterRelease);
  EXPECT_TRUE(messages.messages.empty());
}

// A drag that ends over an effect label ends the drag and plays nothing: the knob holds the
// pointer until its release.
TEST_F(VolumeSliderWidgetTest, ADragEndingOverALabelOnlyEndsTheDrag) {
  press({56 + 15, 300});
  moveTo({56 + 20, 300});
  release(centreOf(board->window(), "常用鼓点1"));
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_TRUE(player.calls.empty());
}

TEST_F(VolumeSliderWidgetTest, UnusableMixerWarnsOnceAndGivesThePointerBack) {
  mixer.openResult = platform::MasterOpen::Neither;
  QWidget* grabberWhenShown = knob;
  messages.onShow = [&] { grabberWhenShown = QWidget::mouseGrabber(); };
  const int y = 300;
  press({56 + 15, y});
  for (int x = 56 + 16; x <= 56 + 25; ++x) moveTo({x, y});
  release({56 + 25, y});

  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "系统音量打开失败!,您可能听不到声音!");
  EXPECT_EQ(messages.messages[0].title, "信息：");
  EXPECT_EQ(messages.messages[0].icon, platform::MessageBox::Icon::Warning);
  EXPECT_EQ(grabberWhenShown, nullptr);
  EXPECT_EQ(left(), 57);
  EXPECT_TRUE(mixer.levels.empty());

  // The rest of the board still answers.
  clickAt(board->window(), centreOf(board->window(), "人物配音"));
  EXPECT_EQ(board->window().currentPage(), 1);
}

}  // namespace
}  // namespace qelvo::testing

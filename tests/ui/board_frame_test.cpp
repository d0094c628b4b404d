/*
 * Takes a whole board through start-up on fakes and checks what a first and a second copy do, and
 * how the frame's labels and the hotkeys act afterwards. The process list given to startBoard()
 * decides which case runs: the board's name once is a first copy, twice a refused one. The tests
 * then click labels or press scripted keys and read the outcome from the fakes' records and the
 * frame's state. The fakes live in the base class, so they outlast the board that uses them.
 */
#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/sound_assets.h"
#include "board_fixture.h"
#include "board_window_fixture.h"
#include "shell/window_frame.h"

namespace qelvo::testing {
namespace {

const std::string kOwn = "Qelvo音频助手";

// The board with fakes behind start-up: a fixed process list, scripted hotkeys, recorded
// messages, and an end of the process that is only noted.
class BoardFrameTest : public ::testing::Test, protected BoardFakes {
 protected:
  void startBoard(std::vector<std::string> processes) {
    // The new list must be in place before services() is called, because that hands out the bare
    // pointer from snapshot.
    snapshot = std::make_unique<fakes::FixedProcessSnapshot>(std::move(processes), kOwn);
    shell::BoardServices services = this->services();
    services.settingsFile = [] { return std::string("/nonexistent/配置.ini"); };
    board = std::make_unique<shell::Board>(player, std::move(services));
    // Answers for the desktop, so the result does not depend on whether the machine running the
    // test has a tray.
    board->frame().setTrayHostCheck([] { return true; });
    ASSERT_TRUE(start(*board));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board->window()));
  }
  void click(const char* name) { clickAt(board->window(), centreOf(board->window(), QString::fromUtf8(name))); }
  // Compares addresses, not contents: true only if the last clip played is the built-in data
  // itself, and false when nothing was played.
  bool played(int asset) const {
    return !player.images.empty() && player.images.back().data() == assets::sound(asset).data();
  }

  std::unique_ptr<shell::Board> board;
};

TEST_F(BoardFrameTest, FirstCopyStartsUpAndTheHotkeysPlay) {
  startBoard({"systemd", kOwn});
  EXPECT_TRUE(endCodes.empty());
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_NEAR(board->window().windowOpacity(), 220.0 / 255.0, 1e-3);
  ASSERT_EQ(hotkeys.registrations.size(), 6u);

  const struct {
    int keyCode;
    int asset;  // 0: only stops
  } keys[] = {{112, 2}, {113, 3}, {114, 4}, {115, 5}, {116, 6}, {117, 0}};
  for (const auto& k : keys) {
    player.calls.clear();
    player.images.clear();
    hotkeys.press(k.keyCode);
    if (k.asset) {
      EXPECT_EQ(player.calls, (std::vector<std::string>{"stop", "play:82"})) << k.keyCode;  // 'R' of RIFF
      EXPECT_TRUE(played(k.asset)) << k.keyCode;
    } else {
      EXPECT_EQ(player.calls, (std::vector<std::string>{"stop"}));
    }
  }
}

// The wait in start() ends here through the noted end code. The window must still be exposed, as
// startBoard() checks that in both cases.
TEST_F(BoardFrameTest, SecondCopyShowsTheRefusalAndEndsWithCodeZero) {
  startBoard({"systemd", kOwn, kOwn});
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].title, "重复提醒：");
  EXPECT_EQ(messages.messages[0].text, "您已启动了Qelvo音频助手，不需要重复运行~！");
  EXPECT_EQ(endCodes, (std::vector<int>{0}));
  EXPECT_TRUE(hotkeys.registrations.empty());
  EXPECT_EQ(board->frame().trayIcon(), nullptr);
}

TEST_F(BoardFrameTest, FrameLabelsReachTheFrame) {
  startBoard({"systemd", kOwn});
  QWidget* tick = board->window().control(QStringLiteral("置顶选择"));
  ASSERT_NE(tick, nullptr);
  EXPECT_FALSE(tick->isVisible());
  click("置顶");
  EXPECT_TRUE(board->frame().isTopmost());
  EXPECT_TRUE(tick->isVisible());
  click("置顶");
  EXPECT_FALSE(board->frame().isTopmost());
  EXPECT_FALSE(tick->isVisible());

  click("隐藏");
  EXPECT_FALSE(board->window().isVisible());
  hotkeys.press(112);  // hidden, the keys still work
  EXPECT_TRUE(played(2));
  board->frame().showWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&board->window()));

  int quits = 0;
  // Set before 退出 is clicked, so the one expected quit is counted here.
  board->frame().setQuit([&] { ++quits; });
  click("退出");
  QApplication::processEvents();
  EXPECT_TRUE(board->frame().destroyed());
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(player.calls.back(), "stop") << "the board falls silent with its window";
  player.calls.clear();
  hotkeys.press(113);
  EXPECT_TRUE(player.calls.empty()) << "no hotkey after the window is gone";
}

}  // namespace
}  // namespace qelvo::testing

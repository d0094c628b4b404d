
/*
 * Clicks the main window's labels and checks what reaches the player. The board is built and shown
 * but never started, so the labels have to work from construction alone. Each test clears the
 * player's records just before the clicks it judges, then compares the recorded calls or the page
 * now showing.
 */
#include <gtest/gtest.h>

#include "assets/sound_assets.h"
#include "board_fixture.h"
#include "board_window_fixture.h"

namespace qelvo::testing {
namespace {

class BoardTest : public ::testing::Test, protected BoardFakes {
 protected:
  void SetUp() override {
    board = std::make_unique<shell::Board>(player, services());
    showAndWait(board->window());
  }
  // The click goes to a point of the window, not to a control, so the label's page has to be the
  // current one.
  void click(const char* name) { clickAt(board->window(), centreOf(board->window(), QString::fromUtf8(name))); }

  std::unique_ptr<shell::Board> board;
};

// One label's expectation: page counts from 0, asset is the number given to assets::sound(), and
// loop says whether the record must end in ":loop".
struct Effect {
  int page;
  const char* label;
  int asset;
  bool loop;
};

TEST_F(BoardTest, EachEffectLabelStopsAllThenPlaysItsClip) {
  const Effect effects[] = {
      {0, "常用鼓点1", 24, true},  {0, "常用鼓点2", 17, true},  {0, "常用鼓点3", 15, true},
      {0, "常用鼓点4", 23, true},  {0, "常用鼓点5", 8, true},   {0, "常用鼓点6", 7, false},
      {1, "人物配音1", 19, false}, {1, "人物配音2", 14, false}, {1, "人物配音3", 10, false},
      {1, "人物配音4", 22, false}, {1, "人物配音5", 20, false}, {1, "人物配音6", 7, false},
      {2, "日常音效1", 12, false}, {2, "日常音效2", 21, false}, {2, "日常音效3", 11, false},
      {2, "日常音效4", 1, false},  {2, "日常音效5", 13, false}, {2, "日常音效6", 7, false},
      {3, "主持必备1", 25, false}, {3, "主持必备2", 26, false}, {3, "主持必备3", 18, false},
      {3, "主持必备4", 9, false},  {3, "主持必备5", 16, false}, {3, "主持必备6", 7, false},
      {4, "个人音效1", 2, false},  {4, "个人音效2", 3, false},  {4, "个人音效3", 4, false},
      {4, "个人音效4", 5, false},  {4, "个人音效5", 6, false},  {4, "个人音效6", 7, false},
  };
  for (const Effect& e : effects) {
    board->window().selectPage(e.page);
    // Cleared after the page change, so that only the click's own calls are counted.
    player.calls.clear();
    player.images.clear();
    click(e.label);
    const auto clip = assets::sound(e.asset);
    // The clip's first byte is read below, so it must not be empty. A looped clip starting with
    // byte 82 is recorded as "play:82:loop".
    ASSERT_FALSE(clip.empty());
    ASSERT_EQ(player.calls.size(), 2u) << e.label;
    EXPECT_EQ(player.calls[0], "stop") << e.label;
    EXPECT_EQ(player.calls[1], "play:" + std::to_string(clip[0]) + (e.loop ? ":loop" : "")) << e.label;
    ASSERT_EQ(player.images.size(), 1u);
    // The clip itself, straight from the built-in data: no copy, no other asset.
    EXPECT_EQ(player.images[0].data(), clip.data()) << e.label;
    EXPECT_EQ(player.images[0].size(), clip.size()) << e.label;
  }
}

TEST_F(BoardTest, StopLabelsStopWhatAnyPageStarted) {
  click("常用鼓点1");  // a drum loop from page 0
  for (int page = 0; page < 5; ++page) {
    // Labels count from 1 and pages from 0: page 0 has 停止播放1. Each click must record one stop,
    // even after an earlier one ended the loop.
    const std::string stop = "停止播放" + std::to_string(page + 1);
    board->window().selectPage(page);
    player.calls.clear();
    click(stop.c_str());
    EXPECT_EQ(player.calls, std::vector<std::string>{"stop"}) << stop;
  }
}

TEST_F(BoardTest, CategoryLabelsSwitchPagesWithoutTouchingTheSound) {
  click("常用鼓点1");
  player.calls.clear();
  const char* categories[] = {"常用鼓点", "人物配音", "日常音效", "主持必备", "个人音效", "工具列表"};
  // The order jumps about and ends on 0 twice, so choosing the page already showing is covered
  // too.
  for (int page : {3, 5, 1, 4, 2, 0, 0}) {
    click(categories[page]);
    EXPECT_EQ(board->window().currentPage(), page);
  }
  EXPECT_TRUE(player.calls.empty());
}

}  // namespace
}  // namespace qelvo::testing

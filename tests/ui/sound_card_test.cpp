// The sound-card line of the tools page in the real main window: clicks on 工具列表,
// 声卡检测 and 声卡确定, the caption of 声卡输出2, the messages and the settings file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board_window_fixture.h"
#include "shell/board.h"
#include "settings/settings_file.h"
#include "tests/fakes/fake_output_devices.h"
#include "tests/fakes/recording_message_box.h"
#include "tests/fakes/recording_player.h"
#include "tests/unit/file_helpers.h"

namespace qelvo::testing {
namespace {

const std::string kPrompt = "请点击检测并确定，进入不卡麦模式";

class SoundCardBoardTest : public ::testing::Test {
 protected:
  void SetUp() override { startBoard(); }

  // A new run of the board on the same settings file.
  void startBoard() {
    board.reset();
    board = std::make_unique<shell::Board>(
        player, shell::BoardServices{&devices, &messages, [this] { return dir.file("配置.ini"); }});
    showAndWait(board->window());
  }
  void click(const char* name) { clickAt(board->window(), centreOf(board->window(), QString::fromUtf8(name))); }
  std::string caption() const { return board->window().caption(QStringLiteral("声卡输出2")).toStdString(); }
  std::string stored() const { return settings::readValue(dir.file("配置.ini"), "声卡输出", "默认声卡输出"); }

  TempDir dir;
  fakes::RecordingPlayer player;
  fakes::FakeOutputDevices devices{"Qelvo测试声卡"};
  fakes::RecordingMessageBox messages;
  std::unique_ptr<shell::Board> board;
};

TEST_F(SoundCardBoardTest, ConfirmRightAfterStartStoresThePrompt) {
  click("工具列表");
  EXPECT_EQ(board->window().currentPage(), 5);
  EXPECT_EQ(caption(), kPrompt);
  click("声卡确定");
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "您还未检测声卡输出设备");
  EXPECT_EQ(messages.messages[0].title, "提示：");
  EXPECT_EQ(stored(), kPrompt);
}

TEST_F(SoundCardBoardTest, DetectedNameIsStoredAndShownAfterARestart) {
  click("工具列表");
  click("声卡检测");
  EXPECT_EQ(caption(), "Qelvo测试声卡");
  EXPECT_EQ(stored(), "");
  click("声卡确定");
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].title, "声卡信息：");
  EXPECT_EQ(stored(), "Qelvo测试声卡");

  devices.name = "另一块声卡";
  startBoard();
  EXPECT_EQ(caption(), kPrompt);  // as created, until the tools page is opened
  click("常用鼓点");
  click("工具列表");
  EXPECT_EQ(board->window().currentPage(), 5);
  EXPECT_EQ(caption(), "Qelvo测试声卡");
}

TEST_F(SoundCardBoardTest, NoDeviceShowsAnEmptyCaptionAndStoresTheEmptyText) {
  devices.name = "";
  click("工具列表");
  click("声卡检测");
  EXPECT_EQ(caption(), "");
  click("声卡确定");
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].title, "声卡信息：");
  EXPECT_EQ(fileBytes(dir.file("配置.ini")), "[\xC9\xF9\xBF\xA8\xCA\xE4\xB3\xF6]\r\n"
                                              "\xC4\xAC\xC8\xCF\xC9\xF9\xBF\xA8\xCA\xE4\xB3\xF6=\r\n");
  click("常用鼓点");
  click("工具列表");
  EXPECT_EQ(caption(), kPrompt);
}

}  // namespace
}  // namespace qelvo::testing

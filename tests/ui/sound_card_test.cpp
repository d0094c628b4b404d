// The sound-card line of the tools page in the real main window: clicks on 工具列表,
// 声卡检测 and 声卡确定, the caption of 声卡输出2, the messages and the settings file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board_fixture.h"
#include "board_window_fixture.h"
#include "settings/settings_file.h"
#include "shell/window_frame.h"
#include "tests/fakes/stalled_output_devices.h"

namespace qelvo::testing {
namespace {

const std::string kPrompt = "请点击检测并确定，进入不卡麦模式";

// The board on a settings file of its own, with the given sound system behind it.
template <class Devices>
class SoundCardFixture : public ::testing::Test, protected BoardFakes {
 protected:
  // A new run of the board on the same settings file.
  void startBoard() {
    board.reset();
    shell::BoardServices services = this->services();
    services.outputDevices = &devices;
    board = std::make_unique<shell::Board>(player, std::move(services));
    showAndWait(board->window());
  }
  void click(const char* name) { clickAt(board->window(), centreOf(board->window(), QString::fromUtf8(name))); }
  // The device name is read in the background; its answer arrives through the event loop.
  void waitForCaption(const std::string& expected) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return caption() == expected; }, 3000)) << caption();
  }
  void waitForMessages(std::size_t count) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.messages.size() >= count; }, 3000));
  }
  std::string caption() const { return board->window().caption(QStringLiteral("声卡输出2")).toStdString(); }
  std::string stored() const { return settings::readValue(dir.file("配置.ini"), "声卡输出", "默认声卡输出"); }

  Devices devices{"Qelvo测试声卡"};  // in place of the fixture's
  std::unique_ptr<shell::Board> board;
};

class SoundCardBoardTest : public SoundCardFixture<fakes::FakeOutputDevices> {
 protected:
  void SetUp() override { startBoard(); }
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
  waitForCaption("Qelvo测试声卡");
  EXPECT_EQ(stored(), "");
  click("声卡确定");
  waitForMessages(1);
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
  waitForCaption("");
  click("声卡确定");
  waitForMessages(1);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].title, "声卡信息：");
  EXPECT_EQ(fileBytes(dir.file("配置.ini")),
            "[\xC9\xF9\xBF\xA8\xCA\xE4\xB3\xF6]\r\n"
            "\xC4\xAC\xC8\xCF\xC9\xF9\xBF\xA8\xCA\xE4\xB3\xF6=\r\n");
  click("常用鼓点");
  click("工具列表");
  EXPECT_EQ(caption(), kPrompt);
}

}  // namespace
}  // namespace qelvo::testing

namespace qelvo::testing {
namespace {

// A sound server that does not answer holds up only the sound-card line: 检测 and 确定 return
// at once, the rest of the board keeps answering, and the caption and the message come once
// the answer is in.
class StalledSoundCardTest : public SoundCardFixture<fakes::StalledOutputDevices> {
 protected:
  void SetUp() override { startBoard(); }
  void TearDown() override {
    devices.answer();  // so the board's background query can end before the board goes
    board.reset();
  }
};

TEST_F(StalledSoundCardTest, TheBoardKeepsAnsweringWhileTheNameIsAwaited) {
  click("工具列表");
  click("声卡检测");
  ASSERT_TRUE(QTest::qWaitFor([&] { return devices.calls == 1; }, 3000)) << "the name was never asked for";
  click("声卡确定");
  EXPECT_EQ(caption(), kPrompt);
  EXPECT_TRUE(messages.messages.empty());

  click("置顶");
  EXPECT_TRUE(board->frame().isTopmost());
  click("常用鼓点");
  click("常用鼓点1");
  EXPECT_FALSE(player.images.empty()) << "an effect label did not play while the name was awaited";
  click("工具列表");

  devices.answer();
  waitForMessages(1);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(caption(), "Qelvo测试声卡");
  EXPECT_EQ(messages.messages[0].title, "声卡信息：");
  EXPECT_EQ(stored(), "Qelvo测试声卡");
  EXPECT_EQ(devices.calls, 3);
}

}  // namespace
}  // namespace qelvo::testing

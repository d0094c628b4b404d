// The sound-card line of the tools page, driven through fakes and a private settings file.
#include "devices/sound_card_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux/gb18030_text.h"
#include "settings/settings_file.h"
#include "settings/settings_store.h"
#include "tests/fakes/fake_output_devices.h"
#include "tests/fakes/manual_runner.h"
#include "tests/fakes/recording_message_box.h"
#include "tests/unit/file_helpers.h"

namespace qelvo::devices {
namespace {

const std::string kPrompt = "请点击检测并确定，进入不卡麦模式";

struct Board {
  qelvo::testing::TempDir dir;
  std::string caption = kPrompt;  // 声卡输出2 as created
  std::vector<std::string> events;
  fakes::FakeOutputDevices devices{"Qelvo测试声卡"};
  fakes::RecordingMessageBox messages;
  settings::FileStore settings{[this] { return path(); }};
  SoundCardCheck check{SoundCardControls{[this] { events.push_back("page 5"); }, [this] { return caption; },
                                         [this](const std::string& text) {
                                           caption = text;
                                           events.push_back("caption " + text);
                                         }},
                       devices, messages, settings};

  std::string path() const { return dir.file("配置.ini"); }
  std::string stored() const { return settings::readValue(path(), "声卡输出", "默认声卡输出"); }
};

std::string deviceMessage(const std::string& first, const std::string& second) {
  return "    您已选择：" + first + "  作为默认声卡，自动进入不卡麦模式\r\n\r\n若" + second +
         "  不是您正在使用的声卡，请进入声音和音频设备中设置";
}

TEST(SoundCardCheck, ConfirmWithoutDetectStoresThePrompt) {
  Board board;
  board.messages.onShow = [&] {
    EXPECT_FALSE(std::filesystem::exists(board.path())) << "stored before the box was closed";
  };
  board.check.confirm();
  ASSERT_EQ(board.messages.messages.size(), 1u);
  EXPECT_EQ(board.messages.messages[0].text, "您还未检测声卡输出设备");
  EXPECT_EQ(board.messages.messages[0].title, "提示：");
  EXPECT_EQ(board.messages.messages[0].icon, platform::MessageBox::Icon::None);
  EXPECT_EQ(board.devices.calls, 0);
  EXPECT_EQ(board.stored(), kPrompt);
  EXPECT_EQ(qelvo::testing::fileBytes(board.path()),
            platform::Gb18030Text().fromUtf8("[声卡输出]\r\n默认声卡输出=" + kPrompt + "\r\n"));

  // The next opening of the tools page shows that text.
  board.caption = "";
  board.events.clear();
  board.check.openToolsPage();
  EXPECT_EQ(board.events, (std::vector<std::string>{"page 5", "caption " + kPrompt}));
}

TEST(SoundCardCheck, DetectThenConfirmStoresTheDeviceNameForTheNextRun) {
  Board board;
  board.check.detect();
  EXPECT_EQ(board.caption, "Qelvo测试声卡");
  EXPECT_FALSE(std::filesystem::exists(board.path())) << "detect stores nothing";

  board.check.confirm();
  ASSERT_EQ(board.messages.messages.size(), 1u);
  EXPECT_EQ(board.messages.messages[0].text, deviceMessage("Qelvo测试声卡", "Qelvo测试声卡"));
  EXPECT_EQ(board.messages.messages[0].title, "声卡信息：");
  EXPECT_EQ(board.messages.messages[0].icon, platform::MessageBox::Icon::None);
  EXPECT_EQ(board.stored(), "Qelvo测试声卡");

  // A new run: the window starts with the prompt; the tools page shows the stored name.
  board.caption = kPrompt;
  board.events.clear();
  board.check.openToolsPage();
  EXPECT_EQ(board.events, (std::vector<std::string>{"page 5", "caption Qelvo测试声卡"}));
}

TEST(SoundCardCheck, MessageNamesTheDevicesReadNowWhileTheCaptionIsStored) {
  Board board;
  settings::writeValue(board.path(), "声卡输出", "默认声卡输出", "旧声卡");
  board.check.openToolsPage();
  EXPECT_EQ(board.caption, "旧声卡");

  // The device list changes between the two reads of the confirmation.
  struct Changing : platform::OutputDevices {
    int n = 0;
    std::string firstDeviceName() override { return ++n == 1 ? "新声卡" : "又一个声卡"; }
  } changing;
  SoundCardCheck check{
      SoundCardControls{[] {}, [&] { return board.caption; }, [&](const std::string& text) { board.caption = text; }},
      changing, board.messages, board.settings};
  // Whatever the caption is once the box is closed is what gets stored.
  board.messages.onShow = [&] { board.caption = "关框前改的"; };
  check.confirm();
  ASSERT_EQ(board.messages.messages.size(), 1u);
  EXPECT_EQ(board.messages.messages[0].text, deviceMessage("新声卡", "又一个声卡"));
  EXPECT_EQ(board.stored(), "关框前改的");
}

TEST(SoundCardCheck, NoOutputDeviceStoresTheEmptyText) {
  Board board;
  board.devices.name = "";
  board.check.detect();
  EXPECT_EQ(board.caption, "");
  board.check.confirm();
  ASSERT_EQ(board.messages.messages.size(), 1u);
  EXPECT_EQ(board.messages.messages[0].text, deviceMessage("", ""));
  EXPECT_EQ(qelvo::testing::fileBytes(board.path()),
            platform::Gb18030Text().fromUtf8("[声卡输出]\r\n默认声卡输出=\r\n"));
  board.check.openToolsPage();
  EXPECT_EQ(board.caption, kPrompt);
}

TEST(SoundCardCheck, ToolsPageShowsThePromptWithoutAStoredName) {
  const std::pair<const char*, std::string> files[] = {
      {"no file", ""},
      {"no section", "[记事本]\r\n内容=x\r\n"},
      {"no key", "[声卡输出]\r\n其他=x\r\n"},
      {"empty value", "[声卡输出]\r\n默认声卡输出=\r\n"},
      {"blank value", "[声卡输出]\r\n默认声卡输出=   \r\n"},
  };
  for (const auto& [what, text] : files) {
    Board board;
    if (!text.empty()) qelvo::testing::writeBytes(board.path(), platform::Gb18030Text().fromUtf8(text));
    board.caption = "something else";
    board.check.openToolsPage();
    EXPECT_EQ(board.events, (std::vector<std::string>{"page 5", "caption " + kPrompt})) << what;
  }
}

// A stored value goes into the caption cut to the 31 characters a detected name can have,
// whole characters only; the stored value itself is left as it is.
TEST(SoundCardCheck, StoredValueShowsAtMostTheCharactersOfADeviceName) {
  std::string megabyte;
  while (megabyte.size() < 1024 * 1024) megabyte += "蓝牙耳机";
  const std::string ascii40(40, 'x');
  std::string emoji31;
  for (int i = 0; i < 31; ++i) emoji31 += "😀";
  const struct {
    const char* what;
    std::string stored, shown;
  } cases[] = {
      {"1 MB of CJK", megabyte, megabyte.substr(0, 31 * 3)},
      {"40 ASCII", ascii40, ascii40.substr(0, 31)},
      {"exactly 31", std::string(31, 'y'), std::string(31, 'y')},
      {"four-byte characters", emoji31 + "😀", emoji31},
  };
  for (const auto& c : cases) {
    Board board;
    settings::writeValue(board.path(), "声卡输出", "默认声卡输出", c.stored);
    board.check.openToolsPage();
    EXPECT_EQ(board.caption, c.shown) << c.what;
    EXPECT_EQ(board.stored(), c.stored) << c.what;
  }
}

// The device name is read on the background runner; the steps keep the order they were asked
// in: the caption changes when the answer is in, a confirm after a detect names and stores the
// detected device, a detect waiting for its turn is not asked twice, and the tools page (shown
// at once) refreshes its caption after what came before.
TEST(SoundCardCheck, StepsWaitForTheSoundSystemInTheirOrder) {
  Board board;
  fakes::ManualRunner runner;
  SoundCardCheck check{SoundCardControls{[&] { board.events.push_back("page 5"); }, [&] { return board.caption; },
                                         [&](const std::string& text) {
                                           board.caption = text;
                                           board.events.push_back("caption " + text);
                                         }},
                       board.devices, board.messages, board.settings, &runner};
  check.detect();
  EXPECT_EQ(runner.waiting(), 1u);
  EXPECT_EQ(board.caption, kPrompt) << "changed before the answer";
  check.detect();
  check.detect();
  check.confirm();
  check.openToolsPage();
  EXPECT_EQ(board.events, std::vector<std::string>{"page 5"}) << "the page is shown at once";
  EXPECT_EQ(check.pendingSteps(), 4u);

  runner.finishOne();  // the first detect
  EXPECT_EQ(board.caption, "Qelvo测试声卡");
  ASSERT_EQ(runner.waiting(), 1u) << "the second detect asks again";
  runner.finishOne();
  ASSERT_EQ(runner.waiting(), 1u) << "the confirm's names";
  EXPECT_TRUE(board.messages.messages.empty());
  board.devices.name = "换过的声卡";
  runner.finishOne();
  ASSERT_EQ(board.messages.messages.size(), 1u);
  EXPECT_EQ(board.messages.messages[0].text, deviceMessage("换过的声卡", "换过的声卡"));
  EXPECT_EQ(board.stored(), "Qelvo测试声卡");
  EXPECT_EQ(board.events.back(), "caption Qelvo测试声卡") << "the tools page refreshed last";
  EXPECT_EQ(runner.waiting(), 0u);
  EXPECT_EQ(check.pendingSteps(), 0u);
  EXPECT_EQ(board.devices.calls, 4);
}

}  // namespace
}  // namespace qelvo::devices

// 音效混入麦克风 in the tray menu of the real board: where it sits, that it shows the stored
// choice and then what the sound server made of it, and that the modules go with the board.
#include <QAction>
#include <QLoggingCategory>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_window_fixture.h"
#include "settings/settings_file.h"
#include "shell/window_frame.h"

namespace qelvo::testing {
namespace {

// Serves both as an entry in the process lists and as the name handed to the snapshot beside them.
// Listed once it stands for this board alone, listed twice for a second copy.
const std::string kOwn = "Qelvo音频助手";

class MicrophoneMixTest : public ::testing::Test, protected BoardFakes {
 protected:
  // Whatever the board should find at start, a stored setting or a prepared module fake, has to be
  // in place before this call. The assertion inside ends only this helper when it fails, not the
  // test that called it.
  void startBoard(std::vector<std::string> processes = {"init", kOwn}) {
    snapshot = std::make_unique<fakes::FixedProcessSnapshot>(std::move(processes), kOwn);
    shell::BoardServices services = this->services();
    services.setMixSink = [this](const std::string& s) {
      std::lock_guard lock(sinksMutex);
      sinks.push_back(s);
    };
    board = std::make_unique<shell::Board>(player, std::move(services));
    ASSERT_TRUE(start(*board));
  }
  QAction* item() { return board->microphoneMixItem(); }
  // Waiting runs the event loop, which the worker's queued reports need to reach the item. It
  // returns at once if the item already has the wanted state, so it proves a change only when the
  // item started in the other one.
  bool waitChecked(bool on) {
    return QTest::qWaitFor([&] { return item()->isChecked() == on; }, 3000);
  }
  size_t loadedCount() { return modules.loaded().size(); }
  // "(none)" means no sink was ever reported, which keeps that case apart from the empty name
  // reported after switching off.
  std::string lastSink() {
    std::lock_guard lock(sinksMutex);
    return sinks.empty() ? std::string("(none)") : sinks.back();
  }

  std::mutex sinksMutex;  // the switch's worker reports the sink
  std::vector<std::string> sinks;
  // Declared last so that it is destroyed first: the sink callback locks the mutex and appends to
  // the list above, and both must outlive the board.
  std::unique_ptr<shell::Board> board;
};

TEST_F(MicrophoneMixTest, SwitchSitsAboveTheTwoItemsAndFollowsTheSetting) {
  startBoard();
  const QList<QAction*> actions = board->frame().trayMenu()->actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[0], item());
  EXPECT_EQ(item()->text(), QStringLiteral("音效混入麦克风"));
  EXPECT_TRUE(item()->isCheckable());
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), QStringLiteral("显示程序"));
  EXPECT_EQ(actions[3]->text(), QStringLiteral("退出程序"));
  EXPECT_FALSE(item()->isChecked());  // off by default

  item()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loadedCount() == 3; }, 3000));
  EXPECT_TRUE(waitChecked(true));
  EXPECT_EQ(settings::readValue(settingsPath(), "混音", "开启"), "1");
  EXPECT_EQ(lastSink(), "qelvo_effects_mix");

  item()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loadedCount() == 0; }, 3000));
  // The worker's reports arrive queued, the one of the first click perhaps after the second.
  EXPECT_TRUE(waitChecked(false));
  EXPECT_EQ(settings::readValue(settingsPath(), "混音", "开启"), "0");
  EXPECT_EQ(lastSink(), "");
}

TEST_F(MicrophoneMixTest, StoredOnIsBuiltAtStartAndRemovedWithTheBoard) {
  settings::writeValue(settingsPath(), "混音", "开启", "1");
  startBoard();
  // Checked without waiting: the item shows the stored choice before the modules are known to be
  // loaded.
  EXPECT_TRUE(item()->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return loadedCount() == 3; }, 3000));
  board.reset();
  // No wait here either, so the board's destructor must have finished unloading by the time it
  // returns.
  EXPECT_EQ(loadedCount(), 0u);
}

TEST_F(MicrophoneMixTest, AFailureTurnsTheSwitchOff) {
  settings::writeValue(settingsPath(), "混音", "开启", "1");
  // Something is already loaded when this load fails, so the count of 0 below shows that a
  // half-built mix is taken down again.
  modules.refuseLoadNumber = 2;  // the loopback is refused
  startBoard();
  ASSERT_TRUE(waitChecked(false));
  EXPECT_EQ(loadedCount(), 0u);
  EXPECT_EQ(settings::readValue(settingsPath(), "混音", "开启"), "1");  // the host's choice stays
}

// What a switch that stays off has to say goes to its log category, for the maintainers.
std::mutex logMutex;
// Global because a Qt message handler is a plain function and cannot capture the fixture.
std::vector<std::string> logLines;
void keepLog(QtMsgType, const QMessageLogContext& context, const QString& text) {
  std::lock_guard lock(logMutex);
  logLines.push_back(std::string(context.category ? context.category : "") + ": " + text.toStdString());
}

TEST_F(MicrophoneMixTest, AMonitorAsTheDefaultSourceIsRefusedAndLogged) {
  modules.source = "board_sink.monitor";
  modules.monitors = {modules.source};
  QLoggingCategory::setFilterRules(QStringLiteral("qelvo.microphone=true"));
  const QtMessageHandler before = qInstallMessageHandler(keepLog);
  startBoard();
  item()->trigger();
  const bool logged = QTest::qWaitFor(
      [] {
        std::lock_guard lock(logMutex);
        return std::any_of(logLines.begin(), logLines.end(), [](const std::string& l) {
          return l.starts_with("qelvo.microphone: ") && l.find("board_sink.monitor") != std::string::npos;
        });
      },
      3000);
  // Handler and filter rules are put back before the result is checked, so a failed expectation
  // cannot leave them in place for later tests.
  qInstallMessageHandler(before);
  QLoggingCategory::setFilterRules(QString());
  EXPECT_TRUE(logged);
  EXPECT_TRUE(waitChecked(false));
  EXPECT_EQ(loadedCount(), 0u);
}

TEST_F(MicrophoneMixTest, ARefusedSecondCopyLeavesTheRunningBoardsModules) {
  modules.modules.push_back({7, "module-null-sink", "sink_properties="});
  // The owner tag in its argument makes module 7 look like one the running board loaded.
  modules.modules.back().argument.append(devices::kOwnerTag);
  startBoard({"init", kOwn, kOwn});
  ASSERT_EQ(endCodes, std::vector<int>{0});
  // That nothing gets unloaded cannot be polled for, so the test allows 50 ms for a wrong removal
  // to show.
  QTest::qWait(50);
  EXPECT_EQ(loadedCount(), 1u);
}

}  // namespace
}  // namespace qelvo::testing

/*
 * Checks the two-step start of the program against fakes. run() looks at the process snapshot and
 * either refuses with a message or sets the window's opacity; complete() then installs the tray
 * icon and registers six hotkeys, whose ids land in the slots. Calling complete() before run() or
 * after a refusal must do nothing, and repeating the pair must add nothing.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/fixed_process_snapshot.h"
#include "tests/fakes/recording_message_box.h"
#include "tests/fakes/scripted_hotkeys.h"

namespace {

using qelvo::shell::Startup;
using Log = std::vector<std::string>;

const std::string kOwn = "Qelvo音频助手";

// Frame and hotkeys write into one log, so the order of the steps shows.
struct LoggingFrame : qelvo::shell::StartupFrame {
  explicit LoggingFrame(Log& log) : log(log) {}
  void installTrayIcon(const std::string& tooltip) override { log.push_back("tray:" + tooltip); }
  void setOpacity(int alpha) override { log.push_back("opacity:" + std::to_string(alpha)); }
  Log& log;
};

// Logs each attempt, refused ones too, then lets the scripted base decide the result.
struct LoggingHotkeys : qelvo::fakes::ScriptedHotkeys {
  explicit LoggingHotkeys(Log& log) : log(log) {}
  bool registerKey(int id, int keyCode, int modifiers) override {
    log.push_back("key:" + std::to_string(keyCode));
    return ScriptedHotkeys::registerKey(id, keyCode, modifiers);
  }
  Log& log;
};

// Members are built in declaration order: log must come before frame and hotkeys, which keep
// references to it, and startup last, as it is handed the others.
struct Board {
  explicit Board(std::vector<std::string> snapshot)
      : snapshot(std::move(snapshot), kOwn),
        frame(log),
        hotkeys(log),
        startup(this->snapshot, messages, frame, hotkeys, slots) {}
  Log log;
  qelvo::fakes::FixedProcessSnapshot snapshot;
  qelvo::fakes::RecordingMessageBox messages;
  LoggingFrame frame;
  LoggingHotkeys hotkeys;
  qelvo::effects::HotkeySlots slots;
  Startup startup;
};

TEST(Startup, FirstCopyIsTranslucentBeforeItShowsThenPutsUpTrayAndTheSixKeys) {
  Board board({"systemd", "bash", kOwn});
  EXPECT_EQ(board.startup.run(), Startup::Outcome::Running);
  EXPECT_EQ(board.log, (Log{"opacity:220"}));
  EXPECT_FALSE(board.startup.completed());
  board.startup.complete();
  EXPECT_TRUE(board.startup.completed());
  EXPECT_EQ(board.log, (Log{"opacity:220", "tray:Qelvo音频助手——McQelvo（个人定制版）", "key:112", "key:113", "key:114",
                            "key:115", "key:116", "key:117"}));
  EXPECT_TRUE(board.messages.messages.empty());
  EXPECT_EQ(board.startup.instanceCount(), 1);
  EXPECT_EQ(board.slots.slot(1), 33001);
  EXPECT_EQ(board.slots.slot(6), 33006);
}

TEST(Startup, SecondCopyIsRefusedWithTheMessageAndStartsNothing) {
  // The snapshot includes the starting copy itself, so two entries already mean another one is
  // running.
  for (const std::vector<std::string>& snapshot :
       {std::vector<std::string>{"systemd", kOwn, kOwn}, std::vector<std::string>{"init", kOwn, kOwn, kOwn}}) {
    Board board(snapshot);
    EXPECT_EQ(board.startup.run(), Startup::Outcome::Refused);
    board.startup.complete();
    ASSERT_EQ(board.messages.messages.size(), 1u);
    EXPECT_EQ(board.messages.messages[0].text, "您已启动了Qelvo音频助手，不需要重复运行~！");
    EXPECT_EQ(board.messages.messages[0].title, "重复提醒：");
    EXPECT_EQ(board.messages.messages[0].icon, qelvo::platform::MessageBox::Icon::None);
    EXPECT_TRUE(board.log.empty()) << "no tray icon, no opacity, no hotkey";
    EXPECT_EQ(board.slots.slot(1), 0);
  }
}

TEST(Startup, RunsOnlyOnce) {
  Board board({"systemd", kOwn});
  board.startup.complete();
  EXPECT_TRUE(board.log.empty()) << "nothing before the check";
  board.startup.run();
  board.startup.complete();
  const Log afterFirst = board.log;
  // The second run() repeats the first outcome without taking a new snapshot or setting the
  // opacity again.
  EXPECT_EQ(board.startup.run(), Startup::Outcome::Running);
  board.startup.complete();
  EXPECT_EQ(board.log, afterFirst);
  EXPECT_EQ(board.snapshot.taken, 1);
  EXPECT_EQ(board.hotkeys.registrations.size(), 6u);
}

TEST(Startup, EmptySnapshotAndRefusedKeysStillStart) {
  Board board({});
  // 113 is the second key registered. Its slot stays 0 and slot 3 still gets 33003, so a refused
  // key does not shift the ids after it.
  board.hotkeys.taken = {113};
  EXPECT_EQ(board.startup.run(), Startup::Outcome::Running);
  board.startup.complete();
  // Not even finding itself counts as running: zero copies is no reason to refuse.
  EXPECT_EQ(board.startup.instanceCount(), 0);
  EXPECT_EQ(board.slots.slot(2), 0);
  EXPECT_EQ(board.slots.slot(3), 33003);
  EXPECT_TRUE(board.messages.messages.empty());
}

}  // namespace

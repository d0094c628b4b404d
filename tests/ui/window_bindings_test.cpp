// Every window is built from its table by the widget kit, and every one of its bindings finds
// its control, the control's event and a handler; a binding that does not is reported.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>
#include <memory>

#include "board_window_fixture.h"
#include "platform/qt/qt_window_placement.h"
#include "recorder/recorder_app.h"
#include "tests/fakes/fake_audio_input.h"
#include "tests/fakes/fixed_process_snapshot.h"
#include "tests/fakes/recording_message_box.h"
#include "tests/fakes/scripted_question_box.h"
#include "tests/fakes/scripted_save_dialog.h"
#include "ui/idle_lock_window.h"
#include "ui/table_window.h"
#include "ui/window_kit.h"

namespace qelvo::testing {
namespace {

class NoIdleLockHandlers : public ui::IdleLockHandlers {
 public:
  void windowCreated() override {}
  void lock() override {}
  void cancel() override {}
  void unlock() override {}
  void keepInFront() override {}
};

TEST(WindowBindings, EveryWindowResolvesEveryBinding) {
  platform::QtWindowPlacement placement;
  RecordingHandlers board;
  ui::MainWindow main(board, placement);
  EXPECT_TRUE(main.unresolvedBindings().isEmpty()) << main.unresolvedBindings().join(", ").toStdString();

  NoIdleLockHandlers lockHandlers;
  ui::IdleLockWindow lock(lockHandlers, placement);
  EXPECT_TRUE(lock.unresolvedBindings().isEmpty()) << lock.unresolvedBindings().join(", ").toStdString();

  fakes::FixedProcessSnapshot processes({"init", "Qelvo音频录音软件"}, "Qelvo音频录音软件");
  fakes::RecordingMessageBox messages;
  fakes::ScriptedQuestionBox questions;
  fakes::FakeAudioInputDevices inputs;
  fakes::ScriptedSaveDialog dialog;
  recorder::RecorderApp recorder({processes, messages, questions, inputs, &dialog, &placement});
  EXPECT_TRUE(recorder.unresolvedBindings().isEmpty()) << recorder.unresolvedBindings().join(", ").toStdString();
}

// A tool window is its tables: built from them, its events reach the tool's handlers by action.
TEST(WindowBindings, AToolWindowIsBuiltFromItsTables) {
  constexpr ui::WindowSpec spec{"工具窗口", "工具", 200, 100, false};
  constexpr std::array table{
      ui::ControlSpec{"按钮1",
                      ui::ControlKind::PushButton,
                      {10, 10, 40, 20},
                      "确认",
                      ui::kNoColour,
                      ui::FontKind::None,
                      ui::CursorKind::Arrow,
                      true,
                      ui::kWindowLevel},
  };
  constexpr std::array rows{ui::ActionBinding{"按钮1", ui::Trigger::Clicked, 1}};
  std::vector<int> actions;
  platform::QtWindowPlacement placement;
  ui::TableWindow window(
      spec, table, rows, {},
      [&actions](int action) -> ui::EventHandler {
        return [&actions, action](const ui::MouseArgs&) { actions.push_back(action); };
      },
      placement);
  EXPECT_TRUE(window.unresolvedBindings().isEmpty());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("工具"));
  window.showCentred();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* button = window.controls().find<QPushButton>("按钮1");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->geometry(), QRect(10, 10, 40, 20));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(actions, std::vector<int>{1});
}

// A row naming a control that is not there, an event the control does not have, or an action
// the window has no handler for, is reported and connects nothing.
TEST(WindowBindings, AMisspeltControlAMissingEventOrHandlerIsReported) {
  constexpr std::array table{
      ui::ControlSpec{"按钮1",
                      ui::ControlKind::PushButton,
                      {0, 0, 40, 20},
                      "确认",
                      ui::kNoColour,
                      ui::FontKind::None,
                      ui::CursorKind::Arrow,
                      true,
                      ui::kWindowLevel},
  };
  constexpr std::array rows{
      ui::ActionBinding{"按钮1", ui::Trigger::Clicked, 1},  // sound
      ui::ActionBinding{"按扭1", ui::Trigger::Clicked, 1},  // misspelt
      ui::ActionBinding{"按钮1", ui::Trigger::Tick, 1},     // a push button does not tick
      ui::ActionBinding{"按钮1", ui::Trigger::Clicked, 2},  // no handler for action 2
  };
  QWidget window;
  const ui::Controls controls = ui::buildControls(window, table);
  int runs = 0;
  const QStringList unresolved =
      ui::bindEvents(controls, rows, &window, [&runs](const ui::ActionBinding& row) -> ui::EventHandler {
        if (row.action != 1) return {};
        return [&runs](const ui::MouseArgs&) { ++runs; };
      });
  EXPECT_EQ(unresolved,
            (QStringList{"按扭1: no such control or event", "按钮1: no such control or event", "按钮1: no handler"}));
  auto* button = controls.find<QPushButton>("按钮1");
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(runs, 1) << "only the sound row is connected";
#ifndef NDEBUG
  // A debug build does not build such a window.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ui::requireResolved(QStringLiteral("工具窗口"), unresolved), "按扭1");
#endif
}

}  // namespace
}  // namespace qelvo::testing

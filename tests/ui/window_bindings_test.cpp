// Every window is built from its table by the widget kit, and every one of its bindings finds
// its control, the control's event and a handler; a binding that does not is reported.
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <functional>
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

// A table row naming a control that is not there, an event the control does not have, or an
// action the window has no handler for, is reported and connects nothing.
TEST(WindowBindings, AMisspeltControlAMissingEventOrHandlerIsReported) {
  constexpr std::array table{
      ui::ControlSpec{"按钮1", ui::ControlKind::PushButton, {0, 0, 40, 20}, "确认", ui::kNoColour, ui::FontKind::None,
                      ui::CursorKind::Arrow, true, ui::kWindowLevel},
  };
  struct Row {
    std::string_view control;
    ui::Trigger trigger;
    int action;
  };
  constexpr std::array rows{
      Row{"按钮1", ui::Trigger::Clicked, 1},       // fine
      Row{"按扭1", ui::Trigger::Clicked, 1},       // misspelt
      Row{"按钮1", ui::Trigger::Tick, 1},          // a push button does not tick
      Row{"按钮1", ui::Trigger::Clicked, 2},       // no handler for action 2
  };
  QWidget window;
  const ui::Controls controls = ui::buildControls(window, table);
  int runs = 0;
  const QStringList unresolved =
      ui::bindEvents(controls, rows, &window, [&runs](const Row& row) -> ui::EventHandler {
        if (row.action != 1) return {};
        return [&runs](const ui::MouseArgs&) { ++runs; };
      });
  EXPECT_EQ(unresolved, (QStringList{"按扭1: no such control or event", "按钮1: no such control or event",
                                     "按钮1: no handler"}));
  auto* button = controls.find<QPushButton>("按钮1");
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(runs, 1) << "only the sound row is connected";
}

}  // namespace
}  // namespace qelvo::testing

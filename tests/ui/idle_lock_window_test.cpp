// The idle lock's window with its handlers: the dialog as laid out, lock, cancel, unlock, the
// cover kept in front, close requests, one window at a time.
#include "tools/idle_lock_tool.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board_fixture.h"
#include "board_window_fixture.h"
#include "platform/qt/qt_window_placement.h"
#include "settings/settings_store.h"
#include "shell/board.h"
#include "tests/fakes/fake_master_volume.h"
#include "tests/fakes/fake_output_devices.h"
#include "tests/fakes/fake_input_grab.h"
#include "tests/fakes/fake_window_stacking.h"
#include "tests/fakes/fixed_screen_areas.h"
#include "tests/fakes/fixed_process_snapshot.h"
#include "tests/fakes/recording_message_box.h"
#include "tests/fakes/recording_player.h"
#include "tests/fakes/scripted_hotkeys.h"
#include "tests/unit/file_helpers.h"
#include "ui/idle_lock_layout.h"
#include "ui/idle_lock_window.h"
#include "ui/olive_look.h"
#include "ui/transparent_label.h"

namespace qelvo::testing {
namespace {

namespace layout = ui::idle_lock_layout;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Lets deleteLater() and other posted work happen.
void settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

class IdleLockTest : public ::testing::Test {
 protected:
  void SetUp() override { open(); }
  void TearDown() override {
    tool.reset();
    qApp->setStyleSheet(QString());  // the look stays on for the run; other tests start plain
  }
  void open() {
    tool->open();
    ASSERT_NE(tool->window(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool->window()));
  }
  ui::IdleLockWindow& window() { return *tool->window(); }
  QLineEdit* edit(std::string_view name) { return qobject_cast<QLineEdit*>(window().control(qs(name))); }
  QWidget* control(std::string_view name) { return window().control(qs(name)); }
  void type(std::string_view name, const QString& text) {
    edit(name)->clear();
    // Key by key, as typed (also characters that have no key of their own).
    for (const QChar ch : text)
      QTest::sendKeyEvent(QTest::Click, edit(name), Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  void press(std::string_view button) {
    QTest::mouseClick(window().control(qs(button)), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  // 按钮3, and the wait for the background check's answer.
  void pressUnlock() {
    QPointer<ui::IdleLockWindow> cover = tool->window();
    const QString before = window().text(qs(layout::kStatus));
    window().setText(qs(layout::kStatus), QString());
    press(layout::kUnlock);
    QTRY_VERIFY_WITH_TIMEOUT(cover.isNull() || !window().text(qs(layout::kStatus)).isEmpty(), 5000);
    settle();
    if (!cover.isNull() && window().text(qs(layout::kStatus)).isEmpty()) window().setText(qs(layout::kStatus), before);
  }
  void lockWith(const QString& password) {
    type(layout::kEntry, password);
    type(layout::kRepeat, password);
    press(layout::kLock);
    ASSERT_TRUE(window().timerRunning());
  }
  std::string settingsFile() { return settingsPath; }
  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : messages.messages) texts.push_back(m.text + " | " + m.title);
    return texts;
  }
  QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }

  TempDir dir;
  std::string settingsPath = dir.file("配置.ini");
  fakes::RecordingMessageBox messages;
  settings::FileStore settings{[this] { return settingsFile(); }};
  fakes::FakeWindowStacking stacking;
  platform::QtWindowPlacement placement;
  fakes::FakeInputGrab input;
  fakes::FixedScreenAreas areas;
  std::unique_ptr<tools::IdleLockTool> tool =
      std::make_unique<tools::IdleLockTool>(messages, settings, stacking, placement, input, areas);
};

TEST_F(IdleLockTest, DialogAsLaidOut) {
  ui::IdleLockWindow& w = window();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Qelvo音频挂机工具"));
  EXPECT_EQ(w.frameGeometry().size(), QSize(layout::kOuterWidth, layout::kOuterHeight));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  const Qt::WindowFlags flags = w.windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);  // no taskbar entry
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  for (auto hint : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                    Qt::WindowMaximizeButtonHint, Qt::WindowStaysOnTopHint, Qt::FramelessWindowHint}) {
    EXPECT_FALSE(flags.testFlag(hint)) << hint;
  }
  EXPECT_EQ(w.parentWidget(), nullptr);
  EXPECT_FALSE(w.isModal());
  const QRect area = w.screen()->availableGeometry();
  EXPECT_NEAR(w.frameGeometry().center().x(), area.center().x(), 2);
  EXPECT_NEAR(w.frameGeometry().center().y(), area.center().y(), 2);

  // Every control of the table, in its place, with its caption and visibility; later rows
  // lie lower in the stack.
  int previousIndex = -1;
  const QObjectList& stack = w.children();
  for (const ui::ControlSpec& spec : layout::controls()) {
    if (spec.kind == ui::ControlKind::Timer) {
      EXPECT_FALSE(w.timerRunning());
      continue;
    }
    QWidget* c = control(spec.name);
    ASSERT_NE(c, nullptr) << spec.name;
    EXPECT_EQ(c->isVisibleTo(&w), spec.visible) << spec.name;
    const QRect laid(spec.rect.left, spec.rect.top, spec.rect.width, spec.rect.height);
    if (auto* label = qobject_cast<ui::TransparentLabel*>(c)) {
      EXPECT_EQ(label->layoutRect(), laid) << spec.name;
    } else {
      EXPECT_EQ(c->geometry(), laid) << spec.name;
    }
    EXPECT_EQ(w.text(qs(spec.name)), qs(spec.caption)) << spec.name;
    const int index = static_cast<int>(stack.indexOf(c));
    if (previousIndex >= 0) {
      EXPECT_LT(index, previousIndex) << spec.name << " lies above the row before it";
    }
    previousIndex = index;
  }
  EXPECT_EQ(w.text(qs(layout::kPrompt)), QStringLiteral("请设置密码："));
  EXPECT_EQ(w.text(qs(layout::kRepeatPrompt)), QStringLiteral("请确认密码："));

  // Typed characters show as "*" in both boxes.
  type(layout::kEntry, QStringLiteral("ab密"));
  type(layout::kRepeat, QStringLiteral("xyz"));
  EXPECT_EQ(edit(layout::kEntry)->displayText(), QStringLiteral("***"));
  EXPECT_EQ(edit(layout::kRepeat)->displayText(), QStringLiteral("***"));
  EXPECT_EQ(edit(layout::kEntry)->echoMode(), QLineEdit::Password);

  // No-entry cursor over the window, the arrow over the buttons, the text cursor in the boxes.
  EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(w.cursor().hotSpot(), QPoint(0, 0));
  EXPECT_EQ(w.cursor().pixmap().size(), QSize(32, 32));
  EXPECT_EQ(control(layout::kLock)->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(edit(layout::kEntry)->cursor().shape(), Qt::IBeamCursor);

  // The olive look is on from the window's creation.
  EXPECT_TRUE(ui::olive::hasOliveLook(*control(layout::kLock)));
  EXPECT_TRUE(ui::olive::hasOliveLook(*edit(layout::kEntry)));

  // White, with the lock picture shrunk to the client height in the middle.
  const QImage shot = w.grab().toImage();
  EXPECT_EQ(shot.pixelColor(2, shot.height() - 3), QColor(Qt::white));
  int coloured = 0;
  for (int x = 110; x < 160; ++x) coloured += shot.pixelColor(x, 70).saturation() > 40 ? 1 : 0;
  EXPECT_GT(coloured, 5) << "no picture behind the dialog";
}

// The entries that keep the dialog, with their messages; nothing is stored.
TEST_F(IdleLockTest, LockRefusesEmptyAndDifferentEntries) {
  const struct {
    const char* entry;
    const char* repeat;
    const char* message;
  } cases[] = {
      {"", "", "请设置密码 | 提示："},
      {"a", "A", "对不起，两次密码输入不一致，请重新设置！ | 提示："},
      {"abc", "", "对不起，两次密码输入不一致，请重新设置！ | 提示："},
  };
  for (const auto& c : cases) {
    messages.messages.clear();
    type(layout::kEntry, QString::fromUtf8(c.entry));
    type(layout::kRepeat, QString::fromUtf8(c.repeat));
    press(layout::kLock);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message}) << c.entry << "/" << c.repeat;
    EXPECT_FALSE(window().frameless());
    EXPECT_FALSE(window().timerRunning());
    EXPECT_TRUE(control(layout::kLock)->isVisible());
    EXPECT_EQ(window().text(qs(layout::kEntry)), QString::fromUtf8(c.entry));
    EXPECT_EQ(window().text(qs(layout::kRepeat)), QString::fromUtf8(c.repeat));
  }
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(IdleLockTest, LockTurnsTheDialogIntoTheCoverAndStoresNoReadablePassword) {
  lockWith(QStringLiteral("Geheim密码1"));
  EXPECT_TRUE(messages.messages.empty());
  ui::IdleLockWindow& w = window();
  EXPECT_TRUE(w.frameless());
  EXPECT_EQ(w.timerPeriod(), 1000);
  EXPECT_EQ(w.text(qs(layout::kPrompt)), QStringLiteral("请输入密码："));
  EXPECT_EQ(w.text(qs(layout::kStatus)), QStringLiteral("此机器正在挂机，请勿动"));
  EXPECT_EQ(w.text(qs(layout::kEntry)), QString());
  EXPECT_EQ(w.text(qs(layout::kRepeat)), QString());
  EXPECT_EQ(edit(layout::kEntry)->echoMode(), QLineEdit::Password);
  for (auto name : {layout::kRepeat, layout::kRepeatPrompt, layout::kLock, layout::kCancel}) {
    EXPECT_FALSE(control(name)->isVisible()) << name;
  }
  EXPECT_TRUE(control(layout::kUnlock)->isVisible());
  EXPECT_TRUE(control(layout::kEntry)->isVisible());

  const std::string file = fileBytes(settingsFile());
  EXPECT_NE(file.find("$argon2id$"), std::string::npos) << file;
  for (const std::string part : {"Geheim", "geheim", "密码1", "R2VoZWlt"}) {  // also not in base64
    EXPECT_EQ(file.find(part), std::string::npos) << part;
  }
  // The file holds its values in GB18030: not the password's bytes in that encoding either.
  EXPECT_EQ(file.find("\xC3\xDC\xC2\xEB"
                      "1"),
            std::string::npos);
}

TEST_F(IdleLockTest, CoverTakesBackTheScreenAndTheTopWithinATick) {
  lockWith(QStringLiteral("abc"));
  ui::IdleLockWindow& w = window();
  QTRY_COMPARE_WITH_TIMEOUT(w.frameGeometry(), screen(), 200);
  EXPECT_TRUE(w.topmost());
  EXPECT_EQ(stacking.raises.size(), 1u);

  // Each change by someone else is undone at once, or at the latest on the next tick.
  w.move(40, 30);
  QTRY_COMPARE_WITH_TIMEOUT(w.frameGeometry(), screen(), 50);
  w.resize(300, 200);
  QTRY_COMPARE_WITH_TIMEOUT(w.frameGeometry(), screen(), 50);
  stacking.cover(w.winId());
  QTRY_VERIFY_WITH_TIMEOUT(!stacking.covered, 50);
  EXPECT_EQ(stacking.raises.size(), 2u);
  // In place and on top, a tick (once a second) only looks.
  const int queries = stacking.queries;
  QTest::qWait(1100);
  EXPECT_GT(stacking.queries, queries);
  EXPECT_EQ(stacking.raises.size(), 2u);
  EXPECT_EQ(w.frameGeometry(), screen());
}

// Where the window system knows more screens than the toolkit, each one gets a cover: the
// window itself on the one of the primary screen, plain covers on the others, kept on top
// together; they go with the cover.
TEST_F(IdleLockTest, EveryScreenIsCovered) {
  const QRect primary = screen();
  areas.list = {{primary.right() + 1, 0, 800, 600}, {primary.x(), primary.y(), primary.width(), primary.height()}};
  lockWith(QStringLiteral("abc"));
  QTRY_COMPARE_WITH_TIMEOUT(window().frameGeometry(), primary, 200);
  const std::vector<QWidget*> others = tool->otherCovers();
  ASSERT_EQ(others.size(), 1u);
  QTRY_COMPARE_WITH_TIMEOUT(others[0]->frameGeometry(), QRect(primary.right() + 1, 0, 800, 600), 200);
  EXPECT_TRUE(others[0]->isVisible());
  EXPECT_TRUE(others[0]->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(stacking.group, (std::vector<std::uintptr_t>{window().winId(), others[0]->winId()}));
  stacking.cover(others[0]->winId());  // another window above the second screen's cover
  QTRY_VERIFY_WITH_TIMEOUT(!stacking.covered, 50);

  // A screen goes: its cover goes with it as soon as the window system tells.
  QPointer<QWidget> second = others[0];
  areas.list.erase(areas.list.begin());
  areas.change();
  QTRY_VERIFY_WITH_TIMEOUT(tool->otherCovers().empty(), 50);
  QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 200);
  // One comes back: it is covered at once too.
  areas.list.insert(areas.list.begin(), {primary.right() + 1, 0, 800, 600});
  areas.change();
  QTRY_COMPARE_WITH_TIMEOUT(tool->otherCovers().size(), 1u, 50);

  // The cover gone, the window system's news reach nothing.
  type(layout::kEntry, QStringLiteral("abc"));
  pressUnlock();
  QTRY_VERIFY_WITH_TIMEOUT(tool->window() == nullptr, 1000);
  EXPECT_FALSE(areas.onChange);
}

TEST_F(IdleLockTest, UnlockShowsTheErrorUntilTheRightPasswordThenReopensAsNew) {
  lockWith(QStringLiteral("abc"));
  for (const QString& wrong : {QString(), QStringLiteral("ABC"), QStringLiteral("abcd")}) {
    type(layout::kEntry, wrong);
    pressUnlock();
    ASSERT_NE(tool->window(), nullptr) << wrong.toStdString();
    EXPECT_EQ(window().text(qs(layout::kStatus)), QStringLiteral("您输入的密码有误，请重新输入！"));
    EXPECT_EQ(window().text(qs(layout::kEntry)), wrong);
    EXPECT_TRUE(window().timerRunning());
  }
  EXPECT_TRUE(messages.messages.empty());

  QPointer<ui::IdleLockWindow> cover = tool->window();
  type(layout::kEntry, QStringLiteral("abc"));
  pressUnlock();
  EXPECT_TRUE(cover.isNull());
  EXPECT_EQ(tool->window(), nullptr);

  open();  // again the set-password dialog with empty boxes
  EXPECT_FALSE(window().frameless());
  EXPECT_FALSE(window().timerRunning());
  EXPECT_EQ(window().text(qs(layout::kPrompt)), QStringLiteral("请设置密码："));
  EXPECT_EQ(window().text(qs(layout::kEntry)), QString());
  EXPECT_EQ(window().text(qs(layout::kStatus)), QString());
  EXPECT_TRUE(control(layout::kLock)->isVisible());
  EXPECT_FALSE(control(layout::kUnlock)->isVisible());
}

// What the file holds once the cover is up does not open it: only the cover's password does.
TEST_F(IdleLockTest, UnlockIgnoresWhatTheFileHoldsNow) {
  lockWith(QStringLiteral("new"));
  writeBytes(settingsFile(), std::string("[\xB9\xD2\xBB\xFA\xB9\xA4\xBE\xDF]\r\n\xC3\xDC\xC2\xEB=old1\r\n"));
  for (const QString& entry : {QStringLiteral("old1"), QString()}) {
    type(layout::kEntry, entry);
    pressUnlock();
    ASSERT_NE(tool->window(), nullptr) << entry.toStdString();
    EXPECT_EQ(window().text(qs(layout::kStatus)), QStringLiteral("您输入的密码有误，请重新输入！"));
  }
  std::filesystem::remove(settingsFile());
  type(layout::kEntry, QStringLiteral("new"));
  pressUnlock();
  EXPECT_EQ(tool->window(), nullptr);
}

// The cover holds keyboard and pointer, asks again while another program has them, and takes
// them back when they are lost.
TEST_F(IdleLockTest, CoverHoldsTheInputAndAsksAgain) {
  input.refuse = true;
  lockWith(QStringLiteral("abc"));
  QTRY_VERIFY_WITH_TIMEOUT(input.holds >= 3, 1000);  // asked again and again, not once a tick
  EXPECT_EQ(input.heldFor, 0u);
  input.refuse = false;
  QTRY_COMPARE_WITH_TIMEOUT(input.heldFor, window().winId(), 200);
  input.takeAway();
  QTRY_COMPARE_WITH_TIMEOUT(input.heldFor, window().winId(), 50);
  QPointer<ui::IdleLockWindow> cover = tool->window();
  type(layout::kEntry, QStringLiteral("abc"));
  pressUnlock();
  EXPECT_TRUE(cover.isNull());
  EXPECT_EQ(input.heldFor, 0u);  // given back with the cover
}

TEST_F(IdleLockTest, CancelClosesWithoutStoring) {
  type(layout::kEntry, QStringLiteral("abc"));
  type(layout::kRepeat, QStringLiteral("abc"));
  press(layout::kCancel);
  settle();
  EXPECT_EQ(tool->window(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(IdleLockTest, CloseRequestsAreRefusedInBothStates) {
  EXPECT_FALSE(window().close());
  settle();
  ASSERT_NE(tool->window(), nullptr);
  EXPECT_TRUE(window().isVisible());
  lockWith(QStringLiteral("abc"));
  EXPECT_FALSE(window().close());
  settle();
  ASSERT_NE(tool->window(), nullptr);
  EXPECT_TRUE(window().isVisible());
  EXPECT_TRUE(window().timerRunning());
}

TEST_F(IdleLockTest, OpeningAgainBringsTheSameWindowForward) {
  ui::IdleLockWindow* first = tool->window();
  type(layout::kEntry, QStringLiteral("kept"));
  first->showMinimized();
  QCoreApplication::processEvents();
  tool->open();
  EXPECT_EQ(tool->window(), first);
  EXPECT_FALSE(first->isMinimized());
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->text(qs(layout::kEntry)), QStringLiteral("kept"));
  int windows = 0;
  for (QWidget* top : QApplication::topLevelWidgets()) windows += qobject_cast<ui::IdleLockWindow*>(top) ? 1 : 0;
  EXPECT_EQ(windows, 1);
}

// A settings file that cannot be written: no cover that the password cannot open.
TEST_F(IdleLockTest, PasswordThatCannotBeStoredKeepsTheDialog) {
  settingsPath = dir.file("gone/配置.ini");  // its folder does not exist
  type(layout::kEntry, QStringLiteral("abc"));
  type(layout::kRepeat, QStringLiteral("abc"));
  press(layout::kLock);
  EXPECT_EQ(messageTexts(), std::vector<std::string>{"密码保存失败，无法锁定！ | 提示："});
  EXPECT_FALSE(window().frameless());
  EXPECT_FALSE(window().timerRunning());
  EXPECT_TRUE(control(layout::kLock)->isVisible());
}

// On the board, the press (not the release) of 挂机工具1 opens the lock, once.
TEST(IdleLockOnBoard, PressOn挂机工具1OpensOneWindow) {
  BoardFakes on;
  const fakes::RecordingMessageBox& messages = on.messages;
  {
    shell::Board board(on.player, on.services());
    ASSERT_TRUE(on.start(board));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board.window()));
    board.window().selectPage(5);
    const QPoint at = centreOf(board.window(), QStringLiteral("挂机工具1"));
    QTest::mousePress(board.window().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    ASSERT_NE(board.idleLock().window(), nullptr);
    ui::IdleLockWindow* opened = board.idleLock().window();
    QTest::mouseRelease(board.window().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    clickAt(board.window(), at);
    EXPECT_EQ(board.idleLock().window(), opened);
    EXPECT_TRUE(messages.messages.empty());
  }
  qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace qelvo::testing

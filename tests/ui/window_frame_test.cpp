#include "shell/window_frame.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/qt/qt_window_placement.h"
#include "tests/fakes/fake_tray_host.h"
#include "tests/fakes/fake_window_manager.h"

namespace {

using qelvo::shell::TrayEvent;
using qelvo::shell::WindowFrame;

// A stand-in for the main window: an icon and the "√" label the frame switches.
struct FrameFixture : ::testing::Test {
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(344, 342);
    window->move(100, 80);
    QPixmap icon(32, 32);
    icon.fill(Qt::red);
    window->setWindowIcon(QIcon(icon));
    tick = new QLabel(QStringLiteral("√"), window.get());
    tick->setObjectName(QStringLiteral("置顶选择"));
    tick->hide();
    frame = std::make_unique<WindowFrame>(window.get(), placement, &manager);
    frame->setQuit([this] { ++quits; });
    frame->setTrayHostCheck([this] { return trayHost; });
    frame->installTrayIcon("tip");
    window->show();
    QApplication::processEvents();
  }
  qelvo::platform::WindowManager::WindowId id() const { return window->internalWinId(); }
  void TearDown() override {
    frame.reset();
    window.reset();
  }

  qelvo::fakes::FakeWindowManager manager;
  qelvo::platform::QtWindowPlacement placement;
  bool trayHost = true;
  std::unique_ptr<QWidget> window;
  QLabel* tick = nullptr;
  std::unique_ptr<WindowFrame> frame;
  int quits = 0;
};

TEST_F(FrameFixture, TopmostTogglesTheFlagAndTheTickInPlace) {
  const QRect before = window->geometry();
  const WId native = window->winId();
  for (bool expected : {true, false, true}) {
    frame->toggleTopmost();
    EXPECT_EQ(frame->isTopmost(), expected);
    EXPECT_EQ(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), expected);
    EXPECT_EQ(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), expected);
    EXPECT_EQ(tick->isVisible(), expected);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), before);
    EXPECT_EQ(window->winId(), native) << "the native window is kept";
  }
  // Hidden and shown again, the window keeps its on-top state.
  frame->hideWindow();
  frame->showWindow();
  EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(tick->isVisible());
}

// 置顶 reads the state the window manager keeps, and the "√" follows every change of it,
// also one made from outside; where the state cannot be read, the frame's own record counts.
TEST_F(FrameFixture, TopmostFollowsTheWindowManagersState) {
  EXPECT_EQ(manager.toolWindows, std::vector<qelvo::platform::WindowManager::WindowId>{id()})
      << "asked for a tool window before it was shown";
  manager.change(id(), true);  // e.g. the window manager's menu
  QApplication::processEvents();
  EXPECT_TRUE(tick->isVisible());
  EXPECT_TRUE(frame->isTopmost());
  frame->toggleTopmost();
  EXPECT_FALSE(manager.above[id()]) << "置顶 must switch the real state off";
  EXPECT_FALSE(tick->isVisible());

  frame->toggleTopmost();
  EXPECT_TRUE(manager.above[id()]);
  manager.change(id(), false);  // taken away from outside
  QApplication::processEvents();
  EXPECT_FALSE(tick->isVisible());
  frame->toggleTopmost();
  EXPECT_TRUE(manager.above[id()]);
  EXPECT_TRUE(tick->isVisible());

  // Changed from outside, then hidden and shown: the window comes back in the state it had.
  manager.change(id(), false);
  QApplication::processEvents();
  frame->hideWindow();
  frame->showWindow();
  EXPECT_FALSE(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(tick->isVisible());

  manager.keepsState = false;
  frame->toggleTopmost();
  EXPECT_TRUE(tick->isVisible());
  frame->toggleTopmost();
  EXPECT_FALSE(tick->isVisible());
}

// Shown again from the tray, the window is back however it went: hidden or minimised.
TEST_F(FrameFixture, ShowUndoesHidingAndMinimising) {
  window->showMinimized();
  QApplication::processEvents();
  ASSERT_TRUE(window->isMinimized());
  frame->trayEvent(TrayEvent::DoubleClick);
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isVisible());

  window->showMinimized();
  frame->trayMenu()->actions()[0]->trigger();  // 显示程序
  EXPECT_FALSE(window->isMinimized());
}

// 隐藏 hides the window only while the tray icon is on show, the one way back; a tray host that
// goes away while the window is hidden gives it back.
TEST_F(FrameFixture, HidingNeedsTheTrayIcon) {
  trayHost = false;
  frame->hideWindow();
  EXPECT_TRUE(window->isVisible()) << "hidden with no way back";

  trayHost = true;
  ASSERT_TRUE(frame->trayIconShown());
  frame->hideWindow();
  EXPECT_FALSE(window->isVisible());

  trayHost = false;
  frame->checkTrayHost();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->pos(), QPoint(100, 80));

  QWidget bare;
  WindowFrame noIcon(&bare, placement);
  noIcon.setTrayHostCheck([] { return true; });
  bare.show();
  noIcon.hideWindow();
  EXPECT_TRUE(bare.isVisible()) << "a window without a tray icon cannot be hidden";
}

// The frame learns of a tray host that comes or goes when the host says so, and asks nothing
// while nothing changes: a board at rest does not wake up.
TEST_F(FrameFixture, HostThatGoesGivesTheHiddenWindowBack) {
  qelvo::fakes::FakeTrayHost host;
  frame->watchTrayHost(host);
  frame->hideWindow();
  ASSERT_FALSE(window->isVisible());
  const int asked = host.queries;
  QTest::qWait(1200);
  EXPECT_EQ(host.queries, asked) << "the frame polls the tray host";
  EXPECT_FALSE(window->isVisible());

  host.set(false);
  EXPECT_FALSE(window->isVisible()) << "looked at once the event handling is done, not inside it";
  QApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
  frame->hideWindow();
  EXPECT_TRUE(window->isVisible()) << "no host, no hiding";

  host.set(true);  // a host that starts later docks the icon by itself
  QApplication::processEvents();
  frame->hideWindow();
  EXPECT_FALSE(window->isVisible());
  frame->showWindow();
  frame.reset();
  EXPECT_FALSE(host.onChange) << "the frame stops listening when it goes";
}

TEST_F(FrameFixture, TrayEventsAndMenuCommands) {
  QMenu* menu = frame->trayMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QStringLiteral("托盘菜单"));
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("显示程序"));
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("退出程序"));
  EXPECT_EQ(WindowFrame::trayMenuPosition({400, 300}), QPoint(395, 295));

  frame->hideWindow();
  EXPECT_FALSE(window->isVisible());
  frame->trayEvent(TrayEvent::LeftClick);  // a single click
  EXPECT_FALSE(window->isVisible());
  frame->trayEvent(TrayEvent::DoubleClick);  // a double-click
  EXPECT_TRUE(window->isVisible());

  frame->hideWindow();
  frame->trayEvent(TrayEvent::RightClick);  // the menu, while hidden
  EXPECT_TRUE(menu->isVisible());
  menu->actions()[0]->trigger();
  menu->hide();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->pos(), QPoint(100, 80));
}

TEST_F(FrameFixture, TrayIconCarriesTheWindowIconAndTooltip) {
  frame->installTrayIcon("Qelvo音频助手——McQelvo（个人定制版）");
  ASSERT_NE(frame->trayIcon(), nullptr);
  EXPECT_EQ(frame->trayIcon()->toolTip(), QStringLiteral("Qelvo音频助手——McQelvo（个人定制版）"));
  EXPECT_FALSE(frame->trayIcon()->icon().isNull());

  QWidget bare;
  WindowFrame bareFrame(&bare, placement);
  bareFrame.installTrayIcon("x");
  EXPECT_EQ(bareFrame.trayIcon(), nullptr) << "no icon image, no tray entry";
}

TEST_F(FrameFixture, OpacityIsTheAlphaOf255) {
  frame->setOpacity(220);
  EXPECT_NEAR(window->windowOpacity(), 220.0 / 255.0, 1e-3);
}

TEST_F(FrameFixture, ExitIsCarriedOutAfterTheHandlerReturns) {
  int destroyedCalls = 0;
  frame->setOnDestroyed([&] { ++destroyedCalls; });
  frame->trayMenu()->actions()[1]->trigger();  // 退出程序
  EXPECT_TRUE(window->isVisible()) << "queued, not done inside the handler";
  EXPECT_EQ(destroyedCalls, 0);
  QApplication::processEvents();
  EXPECT_TRUE(frame->destroyed());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(frame->trayIcon(), nullptr) << "the tray icon goes with the window";
  EXPECT_EQ(destroyedCalls, 1);
  EXPECT_EQ(quits, 1);
  // A second request and a tray event after the end do nothing.
  frame->requestDestroy();
  frame->trayEvent(TrayEvent::DoubleClick);
  QApplication::processEvents();
  EXPECT_EQ(destroyedCalls, 1);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(FrameFixture, AnotherOpenWindowKeepsTheProgramUntilItCloses) {
  // Hiding the board never ends the program.
  frame->hideWindow();
  QApplication::processEvents();
  EXPECT_EQ(quits, 0);
  frame->showWindow();

  QWidget notepad;
  notepad.show();
  frame->requestDestroy();
  QApplication::processEvents();
  EXPECT_EQ(quits, 0);
  notepad.close();
  QApplication::processEvents();
  EXPECT_EQ(quits, 1);
}

}  // namespace

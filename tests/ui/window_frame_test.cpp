#include "shell/window_frame.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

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
    window->show();
    frame = std::make_unique<WindowFrame>(window.get());
    frame->setQuit([this] { ++quits; });
    QApplication::processEvents();
  }
  void TearDown() override {
    frame.reset();
    window.reset();
  }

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
  WindowFrame bareFrame(&bare);
  bareFrame.installTrayIcon("x");
  EXPECT_EQ(bareFrame.trayIcon(), nullptr) << "no icon image, no tray entry";
}

TEST_F(FrameFixture, OpacityIsTheAlphaOf255) {
  frame->setOpacity(220);
  EXPECT_NEAR(window->windowOpacity(), 220.0 / 255.0, 1e-3);
}

TEST_F(FrameFixture, ExitIsCarriedOutAfterTheHandlerReturns) {
  frame->installTrayIcon("tip");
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

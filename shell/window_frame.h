#pragma once
// How the main window behaves as a frame: tray icon and tray menu, always on top, hiding and
// showing, translucency, and ending the program with the window.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

#include "platform/tray_host.h"
#include "platform/window_manager.h"
#include "platform/window_placement.h"
#include "shell/startup.h"

class QAction;
class QMenu;
class QWidget;

namespace qelvo::shell {

// The tray icon's events, numbered as the tray reports them to the board.
enum class TrayEvent : int { LeftClick = 1, DoubleClick = 2, RightClick = 3 };

class WindowFrame : public QObject, public StartupFrame {
  Q_OBJECT

 public:
  // The window's controls are found by object name (main_layout::kTopmostTick). The application no longer
  // quits when its last window is hidden: the board quits when its window is destroyed and no
  // other window of the program is open. `windowManager` (may be null) reads and switches the
  // window manager's on-top state and is asked for a tool window before the window shows.
  // `placement` keeps the window above others in place.
  WindowFrame(QWidget* window, platform::WindowPlacement& placement, platform::WindowManager* windowManager = nullptr,
              QObject* parent = nullptr);
  ~WindowFrame() override;

  void installTrayIcon(const std::string& tooltip) override;
  void setOpacity(int alpha) override;

  // 置顶: reads the window's on-top state as the window manager keeps it, and switches it.
  void toggleTopmost();
  bool isTopmost() const { return topmost_; }
  // 隐藏. Only while the tray icon is shown: without it nothing could bring the window back,
  // so the window then stays on screen.
  void hideWindow();
  // Tray double-click, 显示程序: back from hidden, minimised or buried under other windows.
  void showWindow();
  // 退出, 退出程序: the window goes after the current handler has returned.
  void requestDestroy();
  bool destroyed() const { return destroyed_; }

  // Runs once the window is gone, before the program ends (e.g. to silence the player).
  void setOnDestroyed(std::function<void()> callback) { onDestroyed_ = std::move(callback); }
  // How the program is ended once no window is left (QCoreApplication::quit by default).
  void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }
  // Whether a tray host shows icons now (QSystemTrayIcon::isSystemTrayAvailable by default).
  void setTrayHostCheck(std::function<bool()> check) { trayHostRuns_ = std::move(check); }
  // Asks `host` whether a tray host runs, and looks again each time it says one came or went.
  void watchTrayHost(platform::TrayHost& host);
  // Whether the tray icon is on show: installed, and a tray host runs.
  bool trayIconShown() const;
  // Looks at the tray host again now: a hidden window comes back when the host has gone.
  void checkTrayHost();

  // What a tray event does: a double-click shows the window, a right click opens 托盘菜单.
  void trayEvent(TrayEvent event);
  // Where 托盘菜单 pops up for a pointer position: 5 px left of and above it.
  static QPoint trayMenuPosition(QPoint pointer) { return pointer - QPoint(5, 5); }

  // A checkable item of 托盘菜单 above its own two, set off from them by a separator.
  QAction* addTraySwitch(const QString& objectName, const QString& text);

  QSystemTrayIcon* trayIcon() const { return tray_.get(); }
  QMenu* trayMenu() const { return menu_.get(); }

 private:
  void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
  void bringToFront();
  std::optional<bool> managerAbove() const;
  void applyTopmost(bool on);
  void showTick(bool on);
  void followOutsideChange(platform::WindowManager::WindowId window);
  void destroyWindow();
  void quitWhenNoWindowIsLeft();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QPointer<QWidget> window_;
  platform::WindowPlacement& placement_;
  platform::WindowManager* windowManager_ = nullptr;
  std::unique_ptr<QSystemTrayIcon> tray_;
  std::unique_ptr<QMenu> menu_;
  QAction* separator_ = nullptr;  // between the switches and the two items
  platform::TrayHost* trayHost_ = nullptr;
  bool topmost_ = false;
  bool destroyed_ = false;
  bool watching_ = false;
  bool quitting_ = false;
  std::function<void()> onDestroyed_;
  std::function<void()> quit_;
  std::function<bool()> trayHostRuns_;
};

}  // namespace qelvo::shell
